#pragma once

#include <QString>

// One linked-file pattern of an engine definition and its scan state: the tag
// that links to a file (a picture, a script), the attribute holding the
// address, and where the next search in the page starts.
class CFileLink {
public:
    bool GoodPosition() const { return m_goodPosition; }
    void SetGoodPosition(bool value) { m_goodPosition = value; }
    // 1-based position in the page text of the next search for Tag; -1 when
    // created by the download engine, 0 when the tag occurs no more.
    qint32 NextPosition() const { return m_nextPosition; }
    void SetNextPosition(qint32 value) { m_nextPosition = value; }
    QString TagSurroundRight() const { return m_tagSurroundRight; }
    void SetTagSurroundRight(const QString& value) { m_tagSurroundRight = value; }
    QString TagSurroundLeft() const { return m_tagSurroundLeft; }
    void SetTagSurroundLeft(const QString& value) { m_tagSurroundLeft = value; }
    QString TagAttribute() const { return m_tagAttribute; }
    void SetTagAttribute(const QString& value) { m_tagAttribute = value; }
    QString Tag() const { return m_tag; }
    void SetTag(const QString& value) { m_tag = value; }
    QString TagEnd() const { return m_tagEnd; }
    void SetTagEnd(const QString& value) { m_tagEnd = value; }

private:
    bool m_goodPosition = false;
    qint32 m_nextPosition = 0;
    QString m_tagSurroundRight;
    QString m_tagSurroundLeft;
    QString m_tagAttribute;
    QString m_tag;
    QString m_tagEnd;
};

#pragma once

#include <QList>
#include <QString>

// A list of from=to text pairs parsed from one delimited string
// ("a=1,b=2=3,c"), with look-up by the text before the first "=".
// Entries are numbered 1..Count in the order added. Comparison is by text
// (without regard to case, the locale-independent rule) unless CaseSensitive
// is set. Sorted is the caller's promise that the entries are in ascending
// order of MapFrom; LookupIndex then searches by halving. Nothing is ever
// sorted here.
class CMapString {
public:
    CMapString() = default;
    ~CMapString();

    // Removes every entry; compare mode, delimiter and Sorted stay.
    void Clear();

    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool bCaseSensitive) { m_caseSensitive = bCaseSensitive; }

    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }

    // The item separator of the list syntax, "," at first. An empty text is
    // ignored.
    QString delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString& sDelimiter);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool bSorted) { m_sorted = bSorted; }

    // Read: the entries joined as MapFrom=Mapto with the delimiter. Write:
    // replaces the entries by the items of the list.
    QString MapString() const;
    void SetMapString(const QString& sMapString);

    // The Mapto of the entry found for sMapFrom; when there is none,
    // sMapFrom itself if bDefaultToFrom, else an empty text.
    QString LookupString(const QString& sMapFrom, bool bDefaultToFrom) const;
    // The 1-based index of the entry found for sMapFrom, -1 when absent.
    qint32 LookupIndex(const QString& sMapFrom) const;

    // The fields of entry nIndex (1-based); AppError 9 outside 1..Count.
    QString MapFrom(qint32 nIndex) const;
    QString Mapto(qint32 nIndex) const;

    // Replaces the Mapto of the first entry for sMapFrom, or appends the pair
    // (which turns Sorted off).
    void SetMapTo(const QString& sMapFrom, const QString& sMapTo);

private:
    struct Entry {
        QString mapFrom;
        QString mapTo;
    };

    void AddEntry(const QString& sMapFrom, const QString& sMapTo, bool bKeepSorted);
    int CompareText(const QString& a, const QString& b) const;
    const Entry& EntryAt(qint32 nIndex) const;

    QList<Entry> m_entries;
    bool m_caseSensitive = false;
    QString m_delimiter = QStringLiteral(",");
    bool m_sorted = false;
};

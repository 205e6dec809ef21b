#pragma once

#include <QString>

// Replaces a page's placeholders one after another while keeping the page
// within a size limit: a replacement that would make the text longer than
// the limit is not made, and every later one is refused too, so nested
// placeholders cannot make the page (or the memory) grow without bound.
class PlaceholderFill {
public:
    explicit PlaceholderFill(QString text, qsizetype limit) : m_text(std::move(text)), m_limit(limit) {}

    // Replaces every occurrence of find; false (text unchanged) when the
    // result would pass the limit or an earlier replacement did.
    bool Replace(const QString& find, const QString& replacement, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    bool Contains(const QString& find, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const
    {
        return m_text.contains(find, cs);
    }

    bool Overflowed() const { return m_overflowed; }
    const QString& Text() const { return m_text; }
    QString TakeText() { return std::move(m_text); }

private:
    QString m_text;
    qsizetype m_limit;
    bool m_overflowed = false;
};

#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A list of site roots, one per site, each with a tag the caller keeps per
// site. Entries are numbered from 1 in the order they were added.
//
// An entry covers a text when the text begins with the entry's domain
// (letter case ignored) and ends there or goes on with "/": example.com covers
// EXAMPLE.COM, example.com/ and example.com/dir/page.htm, but not
// example.com.au, example.community or www.example.com.
class CDomainList {
public:
    // The error raised for an entry number outside 1 to Count.
    static constexpr qint32 SubscriptOutOfRange = 9;

    void Clear() { m_entries.clear(); }
    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }

    // Adds the text unless an entry covers it.
    void AddDomain(const QString& domain);
    // Adds the URL reduced to a domain (MissionModule::StripHttpFromDomain).
    // Unless an entry covers it, it replaces the first entry that begins with
    // it (a plain prefix, no "/" boundary: example.com replaces both
    // example.com/dir/page.htm and example.com.au), keeping that entry's tag;
    // otherwise it becomes a new entry.
    void AddDomainFromURL(const QString& url);

    // The entry's domain text; raises AppError 9 outside 1 to Count.
    QVariant Domain(qint32 index) const;
    // The entry's tag (a new entry's is the 16-bit integer 0); raises AppError
    // 9 outside 1 to Count.
    QVariant Tag(qint32 index) const;
    void SetTag(qint32 index, const QVariant& tag);

    // The number of the first entry that covers the text; -1 when none.
    qint32 LookupDomain(const QString& text) const;

private:
    struct Entry {
        QString domain;
        QVariant tag;
    };

    void AddEntry(const QString& domain, bool replaceLonger);
    const Entry& At(qint32 index) const;

    QList<Entry> m_entries;
};

#pragma once

#include "critic/critic_comparison_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The comparison pages of an analysis request, or the top-ranking pages of
// an analysis run, in order; a page may carry a text key.
class CCriticComparisonPages {
public:
    // Records skipped before the listed pages (from the top-pages list).
    qint32 RecordsSkipped = 0;

    // A new page with its file path and address at the end (keyed when the
    // key is not empty; a key already used raises an error).
    CCriticComparisonPage* Add(const QString& FilePath, const QString& Url, const QString& sKey = {});
    // Replaces the pages by the entries of a list box: an entry beginning
    // with http:// or https:// (any case) is an address, any other a file path.
    void AddFromListbox(const QStringList& entries);
    // Drops every page; RecordsSkipped stays.
    void Clear() { m_colPages.clear(); }
    // The page at a position counted from 0, or the page with a key; a
    // missing one raises an error.
    CCriticComparisonPage* Item(qint32 index) const;
    CCriticComparisonPage* Item(const QString& key) const;
    // The pages' addresses (file paths) joined by CR LF.
    QString URLList() const;
    QString FilePathList() const;
    qint32 Count() const { return static_cast<qint32>(m_colPages.size()); }
    // Removes the page at a position counted from 1, or the page with a key;
    // a missing one raises an error.
    void Remove(qint32 position);
    void Remove(const QString& key);

    QList<CCriticComparisonPage*> Pages() const;

private:
    struct Entry {
        QString key;
        std::shared_ptr<CCriticComparisonPage> page;
    };
    qsizetype IndexOfKey(const QString& key) const;

    QList<Entry> m_colPages;
};

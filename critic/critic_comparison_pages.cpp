/*
 * Holds comparison pages in the order they were added and finds them by position or by optional
 * key. Pages enter through Add, and lookups and removals by key go through IndexOfKey, whose -1
 * they turn into an error. The list owns the pages through shared pointers, so the raw pointers
 * handed out survive growth of the list, but not the removal of their page unless a copy of the
 * collection still holds it.
 */
#include "critic/critic_comparison_pages.h"

#include "platform/app_error.h"

namespace {

const QString ComparisonPagesSource = QStringLiteral("CCriticComparisonPages");

[[noreturn]] void NoSuchComparisonPage()
{
    throw AppError(9, QStringLiteral("Subscript out of range"), ComparisonPagesSource);
}

} // namespace

CCriticComparisonPage* CCriticComparisonPages::Add(const QString& FilePath, const QString& Url, const QString& sKey)
{
    // Checked before the page is made, so a refused key leaves the list as it was. Pages without a
    // key are not compared, and there may be many.
    if (!sKey.isEmpty() && IndexOfKey(sKey) >= 0)
        throw AppError(457, QStringLiteral("This key is already associated with an element of this collection"),
                       ComparisonPagesSource);
    auto page = std::make_shared<CCriticComparisonPage>();
    page->FilePath = FilePath;
    page->Url = Url;
    m_colPages.append(Entry{sKey, page});
    return page.get();
}

void CCriticComparisonPages::AddFromListbox(const QStringList& entries)
{
    Clear();
    for (const QString& entry : entries) {
        const bool address = entry.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0 ||
                             entry.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
        if (address)
            Add(QString(), entry);
        else
            Add(entry, QString());
    }
}

qsizetype CCriticComparisonPages::IndexOfKey(const QString& key) const
{
    for (qsizetype i = 0; i < m_colPages.size(); ++i) {
        // An empty key marks a page without one, so it never matches, and looking up the empty key
        // gives -1 even when such pages exist. The match is case-sensitive.
        if (!m_colPages[i].key.isEmpty() && m_colPages[i].key == key)
            return i;
    }
    return -1;
}

CCriticComparisonPage* CCriticComparisonPages::Item(qint32 index) const
{
    if (index < 0 || index >= m_colPages.size())
        NoSuchComparisonPage();
    return m_colPages[index].page.get();
}

CCriticComparisonPage* CCriticComparisonPages::Item(const QString& key) const
{
    const qsizetype i = IndexOfKey(key);
    if (i < 0)
        NoSuchComparisonPage();
    return m_colPages[i].page.get();
}

QString CCriticComparisonPages::URLList() const
{
    // A page without an address still adds an empty entry, which keeps line n matched to page n,
    // here and in FilePathList.
    QStringList urls;
    for (const Entry& entry : m_colPages)
        urls << entry.page->Url;
    return urls.join(QStringLiteral("\r\n"));
}

QString CCriticComparisonPages::FilePathList() const
{
    QStringList paths;
    for (const Entry& entry : m_colPages)
        paths << entry.page->FilePath;
    return paths.join(QStringLiteral("\r\n"));
}

void CCriticComparisonPages::Remove(qint32 position)
{
    // Positions start at 1 here but at 0 in Item, so Remove(1) drops the page that Item(0)
    // returns.
    if (position < 1 || position > m_colPages.size())
        NoSuchComparisonPage();
    m_colPages.removeAt(position - 1);
}

void CCriticComparisonPages::Remove(const QString& key)
{
    const qsizetype i = IndexOfKey(key);
    if (i < 0)
        NoSuchComparisonPage();
    m_colPages.removeAt(i);
}

QList<CCriticComparisonPage*> CCriticComparisonPages::Pages() const
{
    QList<CCriticComparisonPage*> pages;
    for (const Entry& entry : m_colPages)
        pages << entry.page.get();
    return pages;
}

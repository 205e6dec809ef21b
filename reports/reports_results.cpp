#include "reports/reports_results.h"

#include "core/case_blind_index.h"
#include "core/case_fold.h"
#include "platform/app_error.h"
#include "reports/reports_result.h"

#include <QSet>
#include <algorithm>

namespace {

// The URL without one trailing "/".
QString WithoutTrailingSlash(const QString& url)
{
    return url.endsWith(QLatin1Char('/')) ? url.left(url.size() - 1) : url;
}

} // namespace

struct CReportsResults::Store {
    ReportsResultList rows;
    KeywordStandingIndex index;

    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // Rows that outlive the collection no longer report to its index.
    ~Store() { index.Release(rows); }
};

CReportsResults::Store& CReportsResults::TheStore()
{
    if (!m_store)
        m_store = std::make_shared<Store>();
    return *m_store;
}

ReportsResultList& CReportsResults::Rows()
{
    return TheStore().rows;
}

const ReportsResultList& CReportsResults::NewEnum() const
{
    static const ReportsResultList empty;
    return m_store ? m_store->rows : empty;
}

qint32 CReportsResults::Count() const
{
    return m_store ? static_cast<qint32>(m_store->rows.size()) : 0;
}

const std::vector<qint32>& CReportsResults::KeywordRows(KeywordStandingIndex::Kind kind, int index) const
{
    static const std::vector<qint32> none;
    if (!m_store)
        return none;
    return m_store->index.Places(kind, index, m_store->rows);
}

void CReportsResults::Reserve(qint32 n)
{
    if (n > 0)
        Rows().reserve(n);
}

std::shared_ptr<CReportsResult> CReportsResults::Add()
{
    auto row = std::make_shared<CReportsResult>();
    Store& store = TheStore();
    store.index.Adopt(*row, static_cast<qint32>(store.rows.size()));
    store.rows.append(row);
    return row;
}

std::shared_ptr<CReportsResult> CReportsResults::Item(qint32 index) const
{
    if (index < 1 || index > Count())
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CReportsResults"));
    return m_store->rows.at(index - 1);
}

QStringList CReportsResults::Engines() const
{
    QStringList engines;
    QSet<QString> seen;
    // Rows of one engine come together: a row spelling the engine as the row
    // before adds nothing.
    const QString* last = nullptr;
    for (const auto& row : NewEnum()) {
        if (last && row->Engine() == *last)
            continue;
        last = &row->Engine();
        const QString folded = CaseFold::ToUpper(*last);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            engines.append(*last);
        }
    }
    return engines;
}

std::shared_ptr<ReportsResultList> CReportsResults::Matches(const QString& engine, const QString& url)
{
    if (engine.isEmpty() && url.isEmpty()) {
        Store& store = TheStore();
        return std::shared_ptr<ReportsResultList>(m_store, &store.rows);
    }
    auto matches = std::make_shared<ReportsResultList>();
    const QString engineKey = CaseFold::ToUpper(engine);
    const QString urlKey = CaseFold::ToUpper(url);
    for (const auto& row : NewEnum()) {
        if (!engine.isEmpty() && CaseFold::ToUpper(row->Engine()) != engineKey)
            continue;
        if (!url.isEmpty() && CaseFold::ToUpper(WithoutTrailingSlash(row->Url())) != urlKey)
            continue;
        matches->append(row);
    }
    return matches;
}

QStringList CReportsResults::Urls() const
{
    std::vector<qint32> pageOfClass;
    return Urls([](qsizetype, qint32) {}, pageOfClass);
}

QStringList CReportsResults::Urls(const std::function<void(qsizetype, qint32)>& noteClass,
                                  std::vector<qint32>& pageOfClass) const
{
    // One pass over the rows: each distinct URL (less one trailing "/", case
    // ignored) of any row is a class, found again by its place; a class
    // becomes a page when a row with PagesFound and IsFromUserDomain has it,
    // in the spelling of the first such row. No upper-cased copy is made.
    const ReportsResultList& rows = NewEnum();
    const qsizetype count = rows.size();
    CaseBlindIndex seen;
    std::vector<QStringView> classTexts;
    std::vector<qint32> pageOfSeen; // a class's place among the pages in order of finding
    QStringList urls;
    const auto textAt = [&classTexts](qsizetype place) { return classTexts[static_cast<size_t>(place)]; };
    // The rows and their URL texts lie apart in memory: those a few places
    // on are asked into the cache while this one is looked at.
    for (qsizetype place = 0; place < count; ++place) {
        if (place + 16 < count)
            PrefetchResultRow(rows.at(place + 16).get());
        if (place + 8 < count)
            __builtin_prefetch(rows.at(place + 8)->Url().constData());
        const CReportsResult* row = rows.at(place).get();
        const QString& full = row->Url();
        // The last unit read in place (QString::endsWith is a call of Qt's).
        const QStringView url =
            !full.isEmpty() && full.back() == u'/' ? QStringView(full).chopped(1) : QStringView(full);
        const quint64 hash = CaseFold::Hash(url);
        qsizetype found = seen.Find(url, hash, textAt);
        if (found < 0) {
            found = seen.Count();
            seen.Add(hash);
            classTexts.push_back(url);
            pageOfSeen.push_back(-1);
        }
        noteClass(place, static_cast<qint32>(found));
        qint32& page = pageOfSeen[static_cast<size_t>(found)];
        if (page < 0 && row->PagesFound() && row->IsFromUserDomain()) {
            page = static_cast<qint32>(urls.size());
            urls.append(url.size() == full.size() ? full : url.toString());
        }
    }
    // The pages sorted, and each class given its page's place among them.
    const std::vector<qsizetype> order = SortedOrder(urls);
    std::vector<qint32> sortedPlace(order.size());
    QStringList sorted;
    sorted.reserve(urls.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sortedPlace[static_cast<size_t>(order[i])] = static_cast<qint32>(i);
        sorted.append(urls.at(order[i]));
    }
    pageOfClass.resize(pageOfSeen.size());
    for (size_t c = 0; c < pageOfSeen.size(); ++c)
        pageOfClass[c] = pageOfSeen[c] < 0 ? -1 : sortedPlace[static_cast<size_t>(pageOfSeen[c])];
    return sorted;
}

std::vector<qsizetype> CReportsResults::SortedOrder(const QStringList& texts)
{
    // A stable sort gives what an insertion sort that never moves ties gives;
    // the texts are compared as their upper-cased forms would be, unit by
    // unit, without making those forms.
    std::vector<qsizetype> order(static_cast<size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&texts](qsizetype a, qsizetype b) {
        return CaseFold::Compare(texts.at(a), texts.at(b)) < 0;
    });
    return order;
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/keyword_standing_index.h"

class CReportsResult;

// The rows of a collection of result rows, in order.
using ReportsResultList = QList<std::shared_ptr<CReportsResult>>;

// Result rows in order of addition, without keys: this run's rows, the
// previous day's rows, or the rows read from a results data file. Rows are
// shared: the collections that Matches hands out hold the same row objects.
class CReportsResults {
public:
    // A new empty row, appended, for the caller to fill.
    std::shared_ptr<CReportsResult> Add();
    // The row at the 1-based position; AppError 9 outside 1 to Count.
    std::shared_ptr<CReportsResult> Item(qint32 index) const;
    // The distinct engines of the rows (case ignored, first spelling kept), in
    // order of first appearance.
    QStringList Engines() const;
    // Both empty: the live row list itself (rows go in through Add). Otherwise a new list, in row order,
    // of the rows whose Engine equals the engine given (case ignored) and
    // whose Url, less one trailing "/", equals the URL given (case ignored).
    std::shared_ptr<ReportsResultList> Matches(const QString& engine, const QString& url);
    // The distinct URLs (one trailing "/" cut, case ignored, first spelling
    // kept) of the rows with PagesFound and IsFromUserDomain, sorted ascending
    // without regard to case.
    QStringList Urls() const;
    // Urls, and for each row (by place) the place in that list of its page:
    // the URL that the row's URL, less one trailing "/", equals (case
    // ignored), whether or not the row itself has PagesFound and
    // IsFromUserDomain; -1 for a row whose URL is no page's.
    QStringList Urls(std::vector<qint32>& pageOfRow) const;
    qint32 Count() const;
    // The rows in order.
    const ReportsResultList& NewEnum() const;
    ReportsResultList::const_iterator begin() const { return NewEnum().cbegin(); }
    ReportsResultList::const_iterator end() const { return NewEnum().cend(); }

    // Room for n rows (our own: readers that know the count ahead).
    void Reserve(qint32 n);

    // The places (0-based, ascending) of the rows that stand for their
    // keyword on their engine with a standing of the kind on the count of
    // positions given (KeywordStandingIndex), kept as rows are added and
    // their standings set.
    const std::vector<qint32>& KeywordRows(KeywordStandingIndex::Kind kind, int index) const;

private:
    // The rows and the index of their standings, shared by copies of the collection.
    struct Store;
    // The places of the texts sorted ascending without regard to case; ties
    // keep their order.
    static std::vector<qsizetype> SortedOrder(const QStringList& texts);
    ReportsResultList& Rows();

    Store& TheStore();

    std::shared_ptr<Store> m_store;
};

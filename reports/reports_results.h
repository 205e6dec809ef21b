#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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
    // Urls, found in the same pass that sorts the rows by their URLs:
    // noteClass(place, number) is called for each row in order with the
    // number of its URL's class (rows whose URLs, less one trailing "/", are
    // equal, case ignored, share one), and pageOfClass gives each class the
    // place of its page in the list, -1 for a class that is no page. A row
    // belongs to its class's page whether or not it has PagesFound and
    // IsFromUserDomain itself. What is kept grows with the distinct URLs,
    // not with the rows.
    QStringList Urls(const std::function<void(qsizetype, qint32)>& noteClass, std::vector<qint32>& pageOfClass) const;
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

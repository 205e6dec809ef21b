/*
 * Checks a collection of submission records and the filtered views drawn from it. One helper fills
 * the collection and another turns a view into its list of row numbers, so membership and order
 * are compared in one step. Views are collections themselves and share the record objects, so a
 * change made through one handle is expected to show through the others.
 */
#include "submitter/submitter_records.h"

#include <gtest/gtest.h>

namespace {

CSubmitterRecords::Record RecordsTestAdd(CSubmitterRecords& records, qint32 row, const QString& engine,
                                         const QString& url, qint32 code, qint32 special = 0)
{
    // The fields are set only after the record has joined the collection, so lookups cannot rely
    // on what it held at the moment it was added.
    auto record = records.Add();
    record->SetIndex(row);
    record->SetEngine(engine);
    record->SetUrl(url);
    record->SetResultCode(code);
    record->SetSpecial(special);
    return record;
}

QList<qint32> RecordsTestRows(const CSubmitterRecords& records)
{
    QList<qint32> rows;
    for (const auto& record : records)
        rows.append(record->Index());
    return rows;
}

} // namespace

TEST(SubmitterRecordsTest, AnEmptyCollectionHasEmptyViewsAndCountsAsAllSucceeded)
{
    const CSubmitterRecords records;
    EXPECT_EQ(records.Count(), 0);
    EXPECT_TRUE(records.Engines().isEmpty());
    EXPECT_EQ(records.SuccessfulSubmissions().Count(), 0);
    EXPECT_EQ(records.NotFoundPages().Count(), 0);
    EXPECT_EQ(records.SpecialActionSubmissions({}, 0, true).Count(), 0);
    // True because no record contradicts it, not because something was submitted.
    EXPECT_TRUE(records.AllSubmissionsSucceeded());
    EXPECT_EQ(records.FirstWithIndex(1), nullptr);
}

TEST(SubmitterRecordsTest, EveryViewTakesItsCodesEnginesWithoutCaseAndSharesTheRecords)
{
    CSubmitterRecords records;
    // Row numbers run in step with the one-based positions, so the expected lists below name the
    // records directly.
    RecordsTestAdd(records, 1, "Alpha", "http://a/1", 0);
    RecordsTestAdd(records, 2, "ALPHA", "http://a/2", 3);
    RecordsTestAdd(records, 3, "Beta", "http://a/3", 3);
    RecordsTestAdd(records, 4, "Beta", "http://a/4", 1);
    // The same URL as row 4 except for letter case, so the not-found view keeps row 4 alone.
    RecordsTestAdd(records, 5, "Beta", "HTTP://A/4", 1);
    RecordsTestAdd(records, 6, "Alpha", "http://a/6", 4);
    RecordsTestAdd(records, 7, "Alpha", "http://a/7", 5);
    RecordsTestAdd(records, 8, "Alpha", "http://a/8", 7);
    RecordsTestAdd(records, 9, "Alpha", "http://a/9", 8);
    RecordsTestAdd(records, 10, "Alpha", "http://a/10", 6, 1);
    RecordsTestAdd(records, 11, "Beta", "http://a/11", 6, 2);
    RecordsTestAdd(records, 12, "Beta", "http://a/12", 2);
    RecordsTestAdd(records, 13, "Beta", "http://a/13", 10);
    RecordsTestAdd(records, 14, "Gamma", "http://a/14", 9);

    EXPECT_EQ(records.Engines(), QStringList({"Alpha", "Beta", "Gamma"}));
    struct Case {
        const char* view;
        CSubmitterRecords got;
        QList<qint32> rows;
    };
    // With log-in failures asked for, row 8 (code 7) joins special 2 although its own special is
    // 0. A requested special of 0 does not filter by special: Alpha then gives row 10, whose
    // special is 1.
    const Case cases[] = {
        {"successful", records.SuccessfulSubmissions(), {1}},
        {"failed: 4 and 5 only", records.FailedSubmissions(), {6, 7}},
        {"limit, alpha in any case", records.LimitReachedSubmissions("alpha"), {2}},
        {"limit, every engine", records.LimitReachedSubmissions(), {2, 3}},
        {"e-mail only", records.EmailOnlySubmissions("beta"), {12}},
        {"disallowed", records.DisallowedResubmissions(), {13}},
        {"special 2 with log-in failures", records.SpecialActionSubmissions({}, 2, true), {8, 11}},
        {"special 2 alone", records.SpecialActionSubmissions({}, 2, false), {11}},
        {"every special of Alpha", records.SpecialActionSubmissions("ALPHA", 0, false), {10}},
        {"unrun", records.UnrunPages(), {9}},
        {"not found, one per URL", records.NotFoundPages(), {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordsTestRows(c.got), c.rows) << c.view;
    EXPECT_FALSE(records.AllSubmissionsSucceeded());

    // A view holds the very records: a code set afterwards shows through it.
    const CSubmitterRecords unrun = records.UnrunPages();
    records.Item(9)->SetResultCode(0);
    EXPECT_EQ(unrun.Item(1)->ResultCode(), 0);
}

TEST(SubmitterRecordsTest, TheFirstRecordOfARowIsFoundAfterRecordsAreAddedOrRenumbered)
{
    CSubmitterRecords records;
    auto first = RecordsTestAdd(records, 4, "Alpha", "http://a/", 8);
    auto second = RecordsTestAdd(records, 4, "Beta", "http://a/", 8);
    EXPECT_EQ(records.FirstWithIndex(4), first);
    EXPECT_EQ(records.FirstWithIndex(5), nullptr);

    // Row 5 was just looked up in vain; that miss must not outlive the arrival of a matching
    // record.
    auto third = RecordsTestAdd(records, 5, "Gamma", "http://b/", 8);
    EXPECT_EQ(records.FirstWithIndex(5), third);
    // A record given another row after the index was built.
    first->SetIndex(9);
    // The row was changed through the record's handle, without a call on the collection, so the
    // lookup has to notice a stale entry: 4 passes to second and 9 leads to first.
    EXPECT_EQ(records.FirstWithIndex(4), second);
    EXPECT_EQ(records.FirstWithIndex(9), first);
}

// The record store in memory: cursors, look-ups, reads, writes, additions,
// renames and deletions.
#include "core/case_fold.h"
#include "core/data_store.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"
#include "tests/support/trace_lines.h"

#include <QStringList>
#include <algorithm>
#include <random>

namespace {

// Walks the store's own record cursor, so the names come in the store's order. The loop ends only
// when BadRecord is true, which leaves no current record: a test that goes on to use one must find
// it again.
QStringList RecordNames(CDataStore& store)
{
    QStringList names;
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord())
        names << store.RecordName();
    return names;
}

// Lists the fields of the current record, so a record has to be found first. The record cursor
// stays where it is, but the field cursor is lost at the end of the walk.
QStringList FieldNames(CDataStore& store)
{
    QStringList names;
    for (store.FirstField(); !store.BadField(); store.NextField())
        names << store.FieldName();
    return names;
}

class DataStoreRecordsTest : public TempHomeTest {};

} // namespace

TEST_F(DataStoreRecordsTest, EmptyStoreHasNoCursor)
{
    CDataStore store;
    // Pointers to members let one body check the four moves. On an empty store none of them may
    // produce a current record, and the reads that follow must answer with empty values.
    for (auto move : {&CDataStore::FirstRecord, &CDataStore::LastRecord, &CDataStore::NextRecord,
                      &CDataStore::PreviousRecord}) {
        (store.*move)();
        EXPECT_TRUE(store.BadRecord());
        EXPECT_TRUE(store.BadField());
        EXPECT_EQ(store.RecordName(), QString());
        EXPECT_EQ(store.FieldCount(), 0);
    }
    // With no current record there is nothing to take a first field from, so the field cursor
    // stays bad and both reads give an empty string.
    store.FirstField();
    EXPECT_TRUE(store.BadField());
    EXPECT_EQ(store.FieldName(), QString());
    EXPECT_EQ(store.FieldValue(), QString());
}

TEST_F(DataStoreRecordsTest, WalksFromNoCursorAndStopsAtTheEnds)
{
    CDataStore store;
    // Added out of order on purpose: the store keeps names sorted, so the walk below sees a, b, c
    // whatever the order of the additions.
    for (const char* name : {"b", "c", "a"})
        ASSERT_TRUE(store.AddRecord(QString::fromLatin1(name)));
    store.FindRecord(QStringLiteral("missing"));
    ASSERT_TRUE(store.BadRecord());
    // Having no cursor acts as a place before the first record and after the last one. From there
    // NextRecord enters at "a" and PreviousRecord at "c"; stepping off either end leads back to
    // it.
    store.NextRecord();
    EXPECT_EQ(store.RecordName(), "a");
    store.FindRecord(QStringLiteral("missing"));
    store.PreviousRecord();
    EXPECT_EQ(store.RecordName(), "c");
    store.NextRecord();
    EXPECT_TRUE(store.BadRecord());
    store.FirstRecord();
    store.PreviousRecord();
    EXPECT_TRUE(store.BadRecord());

    // The last step left no current record, and AddField needs one. Fields follow the same rules
    // as records: y, x, z are kept as x, y, z, and a failed look-up drops the cursor.
    store.FindRecord(QStringLiteral("b"));
    for (const char* name : {"y", "x", "z"})
        ASSERT_TRUE(store.AddField(QString::fromLatin1(name)));
    store.FindField(QStringLiteral("nope"));
    ASSERT_TRUE(store.BadField());
    store.NextField();
    EXPECT_EQ(store.FieldName(), "x");
    store.FindField(QStringLiteral("nope"));
    store.PreviousField();
    EXPECT_EQ(store.FieldName(), "z");
    store.NextField();
    EXPECT_TRUE(store.BadField());
    store.LastField();
    EXPECT_EQ(store.FieldName(), "z");
    // The field cursor stands on "z" here; the walk starts again from FirstField, so that has no
    // effect on the list.
    EXPECT_EQ(FieldNames(store), QStringList({"x", "y", "z"}));
}

TEST_F(DataStoreRecordsTest, AddRecordTrimsAndKeepsTheFirstSpelling)
{
    CDataStore store;
    QString name = QStringLiteral("  Keyword\t ");
    EXPECT_TRUE(store.AddRecord(name));
    EXPECT_EQ(name, "Keyword\t");  // only spaces are trimmed, in the caller's variable
    QString other = QStringLiteral("KEYWORD\t");
    // Text mode takes this as the name already there, so nothing is added. The cursor is on the
    // existing record, which keeps its first spelling.
    EXPECT_FALSE(store.AddRecord(other));
    EXPECT_EQ(store.RecordName(), "Keyword\t");
    EXPECT_EQ(store.RecordCount(), 1);

    QString blank = QStringLiteral("   ");
    // Three spaces trim to an empty name, which is refused. Unlike the refused duplicate above,
    // this leaves no current record.
    EXPECT_FALSE(store.AddRecord(blank));
    EXPECT_TRUE(store.BadRecord());
    EXPECT_EQ(store.RecordCount(), 1);

    // Only additions trim; look-ups take the name as given. The leading space therefore misses,
    // while a difference in case alone still finds the record.
    store.FindRecord(QStringLiteral(" Keyword\t"));
    EXPECT_TRUE(store.BadRecord());
    store.FindRecord(QStringLiteral("keyword\t"));
    EXPECT_EQ(store.RecordName(), "Keyword\t");
}

TEST_F(DataStoreRecordsTest, TextModeFoldsCaseTheSameEverywhereBinaryModeDoesNot)
{
    const QStringList names = {"b", "A", "_x", "1", "a2", "é", "Z", "É2"};
    CDataStore text;
    for (const QString& name : names)
        text.AddRecord(name);
    // Each unit in upper case, then compared: digits, letters, "_", then É (U+00C9).
    EXPECT_EQ(RecordNames(text), QStringList({"1", "A", "a2", "b", "Z", "_x", "é", "É2"}));

    CDataStore binary;
    // Set while the store is still empty, since the mode decides both the order of the records and
    // which names count as equal.
    binary.SetCaseSensitive(true);
    EXPECT_TRUE(binary.CaseSensitive());
    for (const char* name : {"a", "A", "b", "B"})
        EXPECT_TRUE(binary.AddRecord(QString::fromLatin1(name)));
    // Plain code order: A is 41, B is 42, a is 61 and b is 62, so capitals come first and the two
    // spellings of a letter are separate records.
    EXPECT_EQ(RecordNames(binary), QStringList({"A", "B", "a", "b"}));
    EXPECT_EQ(binary.GetValue("a", "f", "none"), "none");
}

TEST_F(DataStoreRecordsTest, TextComparisonIsTheSharedCaseFolding)
{
    // The store's own fast comparison answers exactly as CaseFold does.
    const QStringList names = {"", "a", "A", "ab", "aB", "b", "_", "[", "`", "{", "z", "Z", "0",
                               "é", "É", "ß", "ÿ", "Ÿ", "µ", "Μ", "ı", "I", "i", "straße", "STRASSE",
                               "Ωμέγα", "ΩΜΈΓΑ", "中文", QStringLiteral("\U0001F680"), "a\u0000b"};
    // Each name meets each other one in both directions, and itself, so a comparison that is right
    // one way round but wrong the other is caught.
    for (const QString& a : names) {
        for (const QString& b : names) {
            const int expected = CaseFold::Compare(a, b);
            const int actual = CDataStore::CompareNames(a, b, false);
            // Only the sign is compared: the two functions may return different numbers for the
            // same order.
            ASSERT_EQ(actual < 0, expected < 0) << a.toStdString() << " / " << b.toStdString();
            ASSERT_EQ(actual == 0, expected == 0) << a.toStdString() << " / " << b.toStdString();
        }
    }
}

TEST_F(DataStoreRecordsTest, RandomInsertionsStaySortedAndFindable)
{
    QStringList names;
    // 7919 shares no factor with 1000, so the 500 products leave 500 different remainders, and no
    // addition below can fail as a duplicate. For i = 1 the remainder is 919 and the name
    // "Rec0919".
    for (int i = 0; i < 500; ++i)
        names << QStringLiteral("Rec%1").arg(i * 7919 % 1000, 4, 10, QLatin1Char('0'));
    // A constant seed, so a failing order of insertions comes up again on the next run.
    std::mt19937 random(42);
    std::shuffle(names.begin(), names.end(), random);
    CDataStore store;
    for (const QString& name : names) {
        ASSERT_TRUE(store.AddRecord(name));
        ASSERT_EQ(store.RecordName(), name);  // the cursor stands on the new record
        // The value repeats the record's own name in lower case, so a value that ended up with the
        // wrong record while others were inserted around it shows in the last loop.
        ASSERT_TRUE(store.SetRecordValue(QStringLiteral("v"), name.toLower()));
    }
    QStringList sorted = names;
    // A plain sort may stand in for the store's order here, because the names differ only in their
    // four digits, which have no case.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(RecordNames(store), sorted);
    for (const QString& name : names)
        ASSERT_EQ(store.GetValue(name.toUpper(), QStringLiteral("V")), name.toLower());
}

TEST_F(DataStoreRecordsTest, ValuesByNameNeverMoveCursorsAndNeverAddByThemselves)
{
    CDataStore store;
    EXPECT_FALSE(store.SetRecordValue(QStringLiteral("f"), QStringLiteral("v")));  // no current record
    store.AddRecord(QStringLiteral("r1"));
    store.AddRecord(QStringLiteral("r2"));
    // Goes to r2, the record added last and so the current one. Unlike SetValue below,
    // SetRecordValue adds a field that is missing.
    EXPECT_TRUE(store.SetRecordValue(QStringLiteral("f"), QStringLiteral("v2")));
    // Puts the cursors in a known state, r1 with no current field, which the checks after the
    // calls by name expect to find unchanged.
    store.FindRecord(QStringLiteral("r1"));
    store.FindField(QStringLiteral("none"));

    EXPECT_FALSE(store.SetValue(QStringLiteral("r3"), QStringLiteral("f"), QStringLiteral("x")));
    // An existing record is not enough: r1 has no field "f", and SetValue creates neither records
    // nor fields.
    EXPECT_FALSE(store.SetValue(QStringLiteral("r1"), QStringLiteral("f"), QStringLiteral("x")));
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_TRUE(store.SetValue(QStringLiteral("R2"), QStringLiteral("F"), QStringLiteral("x")));
    EXPECT_EQ(store.GetValue(QStringLiteral("r2"), QStringLiteral("f")), "x");
    EXPECT_EQ(store.GetValue(QStringLiteral("r2"), QStringLiteral("g"), QStringLiteral("d")), "d");
    EXPECT_EQ(store.GetValue(QStringLiteral("r9"), QStringLiteral("f"), QStringLiteral("d")), "d");
    // Reads the current record alone. The "f" of r2 must not show through, so r1 gives the
    // default.
    EXPECT_EQ(store.GetRecordValue(QStringLiteral("f"), QStringLiteral("d")), "d");  // on r1
    EXPECT_EQ(store.RecordName(), "r1");
    EXPECT_TRUE(store.BadField());

    // A padded name whose trimmed form exists: nothing is set, the field cursor
    // moves to the existing field.
    store.FindRecord(QStringLiteral("r2"));
    QString padded = QStringLiteral(" f ");
    EXPECT_FALSE(store.SetRecordValue(padded, QStringLiteral("y")));
    EXPECT_EQ(padded, "f");
    EXPECT_EQ(store.FieldName(), "f");
    EXPECT_EQ(store.FieldValue(), "x");

    // Writes through the field cursor, which the refused call above left on "f". The count stays
    // at 1, so no second field came from the padded name.
    store.SetFieldValue(QStringLiteral("z"));
    EXPECT_EQ(store.GetRecordValue(QStringLiteral("F")), "z");
    EXPECT_EQ(store.FieldCount(), 1);
}

TEST_F(DataStoreRecordsTest, DeletingWhileWalkingLeavesTheCursorAsAPlainIndex)
{
    CDataStore store;
    for (const char* name : {"a", "b", "c", "d"})
        store.AddRecord(QString::fromLatin1(name));
    QStringList visited;
    // The cursor is an index from 1. Deleting "a" at 1 moves "b" there, and NextRecord goes on to
    // 2, now "c". Deleting "c" moves "d" to 2, and the next step runs off the end. A loop that
    // must see every record cannot delete this way.
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
        const QString name = store.RecordName();
        visited << name;
        if (name == "a" || name == "c") {
            EXPECT_TRUE(store.DeleteRecord(name));
        }
    }
    EXPECT_EQ(visited, QStringList({"a", "c"}));  // b and d moved into the deleted places
    EXPECT_EQ(RecordNames(store), QStringList({"b", "d"}));

    store.LastRecord();
    // The cursor stays at 2 in a store that now holds one record. BadRecord reports only a lost
    // cursor, not one beyond the end, so a false answer does not prove that there is a record to
    // read.
    EXPECT_TRUE(store.DeleteRecord(QStringLiteral("d")));
    EXPECT_FALSE(store.BadRecord());  // beyond the end
    // Cleared first, so that the message found afterwards can only come from the RecordName call
    // in between.
    TraceLog::Instance().ClearRecent();
    EXPECT_EQ(store.RecordName(), QString());
    EXPECT_TRUE(TraceHas("Subscript out of range"));
    EXPECT_EQ(store.FieldCount(), 0);
    EXPECT_FALSE(store.AddField(QStringLiteral("f")));
    EXPECT_EQ(store.FieldName(), QString());
    store.NextField();
    EXPECT_TRUE(store.BadField());
    // A step forward from beyond the end turns the stale index into no cursor at all.
    store.NextRecord();
    EXPECT_TRUE(store.BadRecord());
    EXPECT_FALSE(store.DeleteRecord(QStringLiteral("d")));
}

TEST_F(DataStoreRecordsTest, FieldDeletionNeedsACurrentRecordWithFields)
{
    CDataStore store;
    EXPECT_FALSE(store.DeleteField(QStringLiteral("f")));
    EXPECT_FALSE(store.DeleteAllFields());
    store.AddRecord(QStringLiteral("r"));
    // A record without fields also gives false: the result tells whether something was deleted,
    // not whether a record was there.
    EXPECT_FALSE(store.DeleteAllFields());
    store.SetRecordValue(QStringLiteral("f"), QStringLiteral("1"));
    store.SetRecordValue(QStringLiteral("g"), QStringLiteral("2"));
    // "g" is field 2. Deleting "f" moves it to 1 without moving the cursor, just as with records.
    store.FindField(QStringLiteral("g"));
    EXPECT_FALSE(store.DeleteField(QStringLiteral("h")));
    EXPECT_TRUE(store.DeleteField(QStringLiteral("F")));
    EXPECT_EQ(store.FieldName(), QString());  // the field cursor stays at 2, now beyond the end
    EXPECT_FALSE(store.BadField());
    EXPECT_EQ(FieldNames(store), QStringList({"g"}));
    // FieldNames has lost the field cursor by now; deleting the fields needs just the current
    // record, which itself remains.
    EXPECT_TRUE(store.DeleteAllFields());
    EXPECT_EQ(store.FieldCount(), 0);
    EXPECT_EQ(store.RecordCount(), 1);
}

TEST_F(DataStoreRecordsTest, RenamesCopyAndRemoveOrRefuse)
{
    CDataStore store;
    store.AddRecord(QStringLiteral("b"));
    store.SetRecordValue(QStringLiteral("f"), QStringLiteral("1"));
    store.AddRecord(QStringLiteral("d"));

    EXPECT_FALSE(store.RenameRecord(QStringLiteral("b"), QStringLiteral("D")));  // exists
    EXPECT_EQ(store.RecordName(), "d");
    // In text mode "B" is found as the record "b" itself, so the rename counts as one to a name in
    // use. The case of a name cannot be changed by this call.
    EXPECT_FALSE(store.RenameRecord(QStringLiteral("b"), QStringLiteral("B")));  // same, other case
    EXPECT_FALSE(store.RenameRecord(QStringLiteral("b"), QStringLiteral("  ")));

    QString newName = QStringLiteral(" e ");
    // The new name is trimmed in the caller's variable, as in AddRecord, and the record moves to
    // its sorted place after "d" with its field.
    EXPECT_TRUE(store.RenameRecord(QStringLiteral("b"), newName));
    EXPECT_EQ(newName, "e");
    EXPECT_EQ(RecordNames(store), QStringList({"d", "e"}));
    EXPECT_EQ(store.GetValue(QStringLiteral("e"), QStringLiteral("f")), "1");

    // c goes in at 2 (after a); a's removal then leaves the cursor on the record after c.
    store.AddRecord(QStringLiteral("a"));
    EXPECT_TRUE(store.RenameRecord(QStringLiteral("a"), QStringLiteral("c")));
    EXPECT_EQ(store.RecordName(), "d");
    EXPECT_EQ(RecordNames(store), QStringList({"c", "d", "e"}));
    // Renaming a record that is not there still succeeds: it adds an empty record under the new
    // name. Nothing is removed in front of it, so the cursor stays on "m".
    EXPECT_TRUE(store.RenameRecord(QStringLiteral("missing"), QStringLiteral("m")));
    EXPECT_EQ(store.RecordName(), "m");
    EXPECT_EQ(store.FieldCount(), 0);

    store.FindRecord(QStringLiteral("e"));
    EXPECT_FALSE(store.RenameField(QStringLiteral("f"), QStringLiteral("F")));
    EXPECT_TRUE(store.RenameField(QStringLiteral("f"), QStringLiteral("g")));
    EXPECT_EQ(FieldNames(store), QStringList({"g"}));
    EXPECT_EQ(store.GetRecordValue(QStringLiteral("g")), "1");
    EXPECT_TRUE(store.RenameField(QStringLiteral("none"), QStringLiteral("h")));
    // The empty result, not the default "d", proves that "h" exists: renaming a missing field adds
    // an empty one.
    EXPECT_EQ(store.GetRecordValue(QStringLiteral("h"), QStringLiteral("d")), "");
    // Drops the current record, without which no field can be renamed.
    store.FindRecord(QStringLiteral("zz"));
    EXPECT_FALSE(store.RenameField(QStringLiteral("g"), QStringLiteral("k")));
}

TEST_F(DataStoreRecordsTest, ClearKeepsTheSettingsAndResetsTheCursors)
{
    CDataStore store;
    store.SetFileName(QStringLiteral("/tmp/x.dat"));
    store.SetCaseSensitive(true);
    store.AddRecord(QStringLiteral("a"));
    store.AddField(QStringLiteral("f"));
    // Clear empties the contents and drops both cursors; the file name and the comparison mode set
    // above must outlive it.
    store.Clear();
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_TRUE(store.BadRecord());
    EXPECT_TRUE(store.BadField());
    EXPECT_EQ(store.FileName(), "/tmp/x.dat");
    EXPECT_TRUE(store.CaseSensitive());
}

TEST_F(DataStoreRecordsTest, SingleUserModeStampsNothing)
{
    CDataStore store;
    store.AddRecord(QStringLiteral("r"));
    store.SetRecordValue(QStringLiteral("f"), QStringLiteral("v"));
    EXPECT_FALSE(store.MultiUser());
    // Record positions count from 1. Outside multi-user mode, neither adding the record nor
    // setting its field leaves a time behind.
    EXPECT_EQ(store.RecordTimesAt(1).Time, 0.0);
    EXPECT_TRUE(store.RecordTimesAt(1).FieldTimes.isEmpty());
}

/*
 * Runs MissionFolder, MissionFileReaders and the on-disk cache against real files in a temporary
 * missions folder. A test writes mission files with the fixture's helpers, points a MissionFolder
 * at them with SetFolder, which takes up a saved cache, and then calls Populate, which brings
 * Entries in line with the disk. Several tests put their own reader in front of
 * MissionFileReaders::Read to record which files are opened, or to call back into the folder while
 * a listing is under way. Such hooks are installed before SetFolder and Populate, so that they see
 * the first listing too.
 */
#include "core/data_store.h"
#include "mission_manager/mission_file_readers.h"
#include "mission_manager/mission_folder.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees the files or the cache of
// another.
class MissionFolderTest : public TempHomeTest {
protected:
    // The folder exists before the test body starts, so the helpers write into it without creating
    // it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = PathIn(QStringLiteral("missions"));
        QDir().mkpath(m_folder);
    }

    QString Path(const QString& name) const { return m_folder + u'/' + name; }

    // ASSERT_TRUE leaves just this helper when the save fails; the failure is recorded, but the
    // calling test runs on with the file missing.
    void WriteStore(const QString& name, const QList<QPair<QString, QVariant>>& values) const
    {
        ConfigStore store;
        for (const auto& [key, value] : values)
            store.Set(key, value);
        ASSERT_TRUE(store.Save(Path(name)));
    }

    // The store works on a current record and field: each SetFieldValue fills the field added just
    // before it, so the order of these calls is the layout of the file. An empty lastRun leaves
    // LastRunDate out altogether, which is how a mission that never ran is written.
    void WriteSubmitter(const QString& name, const QString& domain, const QString& lastRun) const
    {
        CDataStore store;
        store.SetFileName(Path(name));
        store.AddRecord(QStringLiteral("Mission Tab"));
        store.AddField(QStringLiteral("Domain"));
        store.SetFieldValue(domain);
        store.AddRecord(QStringLiteral("General"));
        if (!lastRun.isEmpty()) {
            store.AddField(QStringLiteral("LastRunDate"));
            store.SetFieldValue(lastRun);
        }
        ASSERT_TRUE(store.Save());
    }

    // Changes the modification time and leaves the contents alone. QFile sets times on an open
    // file, hence the open first.
    void SetTime(const QString& name, const QDateTime& when) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // One file of every kind.
    void WriteSixKinds() const
    {
        // The domain key is in lower case here and in mixed case in the files below; both must end
        // up in Domain.
        WriteStore(QStringLiteral("site.mis"), {{QStringLiteral("domainname"), QStringLiteral("example.com")},
                                                {QStringLiteral("MissionName"), QStringLiteral("Weekly")},
                                                {QStringLiteral("LastRunDate"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}});
        WriteStore(QStringLiteral("page.gmis"), {{QStringLiteral("DomainName"), QStringLiteral("pb.example")},
                                                 {QStringLiteral("SearchEngine"), QStringLiteral("Engine A")}});
        WriteStore(QStringLiteral("check.cmis"), {{QStringLiteral("DomainName"), QStringLiteral("rz.example")},
                                                  {QStringLiteral("SearchEngine"), QStringLiteral("Engine B")},
                                                  {QStringLiteral("Keywords"), QStringLiteral("blue widgets")}});
        WriteSubmitter(QStringLiteral("submit.smis"), QStringLiteral("sub.example"), QStringLiteral("2026-01-02 03:04:05"));
        // These bytes are no store on purpose: a .tgf file is expected in the list with its name,
        // type and time, and with no values.
        QFile tags(Path(QStringLiteral("tags.tgf")));
        ASSERT_TRUE(tags.open(QIODevice::WriteOnly));
        tags.write("not a store at all");
        tags.close();
        WriteStore(QStringLiteral("links.snm"), {{QStringLiteral("URL"), QStringLiteral("https://links.example/")}});
    }

    // Returns null when no row has the name. The pointer leads into the folder's own list, so use
    // it before the next Populate or SetFolder.
    const MissionEntry* Find(const MissionFolder& folder, const QString& name) const
    {
        for (const MissionEntry& entry : folder.Entries()) {
            if (entry.FileName == name)
                return &entry;
        }
        return nullptr;
    }

    QString m_folder;
};

TEST_F(MissionFolderTest, ReadsTheValuesOfEveryKindFromOurFormats)
{
    WriteSixKinds();
    // The hex escapes put each UTF-8 byte into a character of its own, C3 then A9, as a marked
    // text is stored; the reader must join them to U+00E9. A hex escape runs on while hex digits
    // follow, so the "t" and the "." after A9 also end it.
    WriteSubmitter(QStringLiteral("never.smis"), QStringLiteral("%EF%BB%BF\xc3\xa9t\xc3\xa9.example"), {});
    MissionFolder folder;
    // Descriptions are looked up by full path, not by bare file name.
    folder.SetDescriptions([this] {
        return QHash<QString, QString>{{Path(QStringLiteral("site.mis")), QStringLiteral("Daily at 09:00 run site")}};
    });
    folder.SetFolder(m_folder);
    folder.Populate();
    // The six kinds and never.smis make seven.
    ASSERT_EQ(folder.Entries().size(), 7);

    // The expected values of one list row. A default lastRun is an invalid QDateTime and stands
    // for a mission that never ran; an empty string stands for a value that the file does not hold
    // or its kind does not have.
    struct Row {
        const char* name;
        const char* domain;
        QDateTime lastRun;
        const char* title;
        const char* engine;
        const char* keywords;
        const char* type;
        int filter;
        const char* schedule;
    };
    // Without a description the schedule depends on the kind: .smis and .snm rows read "Not Yet
    // Scheduled", while .gmis, .cmis and .tgf rows stay empty. The .mis row shows its description
    // instead.
    const Row rows[] = {
        {"site.mis", "example.com", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), "Weekly", "", "", "Reporter", 1,
         "Daily at 09:00 run site"},
        {"page.gmis", "pb.example", {}, "", "Engine A", "", "Page Builder", 2, ""},
        {"check.cmis", "rz.example", {}, "", "Engine B", "blue widgets", "Rode Zarazi", 3, ""},
        {"submit.smis", "sub.example", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "", "", "", "Submitter", 4,
         "Not Yet Scheduled"},
        {"never.smis", "\u00e9t\u00e9.example", {}, "", "", "", "Submitter", 4, "Not Yet Scheduled"},
        {"tags.tgf", "", {}, "", "", "", "Tag Alchemist", 5, ""},
        {"links.snm", "https://links.example/", {}, "", "", "", "Anchor Sentry", 6, "Not Yet Scheduled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MissionEntry* entry = Find(folder, QString::fromLatin1(row.name));
        ASSERT_NE(entry, nullptr);
        // The domain alone is converted from UTF-8, because never.smis expects a letter outside
        // ASCII there.
        EXPECT_EQ(entry->Domain, QString::fromUtf8(row.domain));
        EXPECT_EQ(entry->LastRun, row.lastRun);
        EXPECT_EQ(entry->MissionName, QString::fromLatin1(row.title));
        EXPECT_EQ(entry->SearchEngine, QString::fromLatin1(row.engine));
        EXPECT_EQ(entry->Keywords, QString::fromLatin1(row.keywords));
        EXPECT_EQ(entry->TypeName, QString::fromLatin1(row.type));
        EXPECT_EQ(entry->FilterIndex, row.filter);
        EXPECT_EQ(entry->Schedule, QString::fromLatin1(row.schedule));
        // The time must equal the one on disk exactly, since a difference in it is what makes a
        // later listing read the file again.
        EXPECT_EQ(entry->FileTime, QFileInfo(Path(entry->FileName)).lastModified());
    }
}

TEST_F(MissionFolderTest, DamagedFilesFailTheirReaderAndAreStillListedByNameTimeAndType)
{
    QByteArray hugeCount("BMDS0000");
    // The explicit length appends exactly four bytes, which read as a little-endian 32-bit number
    // give 0x7FFFFFFF, or 2147483647.
    hugeCount.append("\xff\xff\xff\x7f", 4); // two billion records in a dozen bytes
    // The length 18 takes in the literal's closing zero: three control bytes, fourteen characters
    // of text and the zero. The last two files have a good first line and one bad line after it,
    // which is enough to fail the whole file.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("garbage.mis"), QByteArray("\x01\x02\x03 no store here", 18)},
        {QStringLiteral("empty.gmis"), QByteArray()},
        {QStringLiteral("huge.smis"), hugeCount},
        {QStringLiteral("cut.smis"), QByteArray("BMDS")},
        {QStringLiteral("baddate.mis"), QByteArray("RankwrightConfigStore 1\nLastRunDate=s:not a date\n")},
        {QStringLiteral("badline.snm"), QByteArray("RankwrightConfigStore 1\nURL=q:what\n")},
    };
    // The QFile of each pass is closed at the end of that pass, so the bytes are on disk before
    // the next loop reads them.
    for (const auto& [name, bytes] : files) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        MissionEntry entry;
        // ByFileName gives null for an unknown kind, but the names above all end in a known
        // extension, so it may be dereferenced here.
        EXPECT_FALSE(MissionFileReaders::Read(*MissionKinds::ByFileName(name), Path(name), entry));
    }
    MissionFolder folder;
    folder.SetFolder(m_folder);
    folder.Populate();
    // A failed reader costs a mission its values, not its row.
    ASSERT_EQ(folder.Entries().size(), files.size());
    for (const MissionEntry& entry : folder.Entries()) {
        EXPECT_TRUE(entry.Domain.isEmpty());
        EXPECT_EQ(entry.FileTime, QFileInfo(Path(entry.FileName)).lastModified());
        EXPECT_EQ(entry.TypeName, QString::fromLatin1(MissionKinds::ByFileName(entry.FileName)->TypeName));
    }
}

TEST(MissionFileReadersTest, DecodesMarkedTextsOnlyWhereTheMarkerLeads)
{
    const QString marker = QStringLiteral("%EF%BB%BF");
    const QString eAcute = QStringLiteral("\u00c3\u00a9"); // the UTF-8 bytes of U+00E9, one unit each
    // The third text has the marker in the middle of a line and must come back unchanged. The
    // fourth has it at the start of the second line: lines are judged one by one, and their CR LF
    // endings are kept.
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {marker + eAcute, QStringLiteral("\u00e9")},
        {QStringLiteral("a ") + marker + eAcute, QStringLiteral("a ") + marker + eAcute},
        {QStringLiteral("one\r\n") + marker + eAcute + QStringLiteral("\r\nthree"),
         QStringLiteral("one\r\n\u00e9\r\nthree")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionFileReaders::DecodeMissionText(c.stored), c.shown) << c.stored.toStdString();
}

TEST_F(MissionFolderTest, ReconcilesWithTheCacheAndReadsOnlyNewAndChangedFiles)
{
    WriteSixKinds();
    // The hooks hold references to these two, so both folders below share them, and they are
    // declared first in order to outlive the folders.
    QStringList read;
    QHash<QString, QString> events;
    auto setUp = [&](MissionFolder& folder) {
        folder.SetReader([&](const MissionKind& kind, const QString& path, MissionEntry& entry) {
            read << QFileInfo(path).fileName();
            return MissionFileReaders::Read(kind, path, entry);
        });
        // Hands out the current contents of events at each call, so a later change to the hash
        // reaches the folder at its next Populate.
        folder.SetDescriptions([&] { return events; });
        folder.SetFolder(m_folder);
    };
    {
        // The inner scope ends this folder before the second one is made; what the second knows
        // without reading can then come from the saved cache alone.
        MissionFolder folder;
        setUp(folder);
        folder.Populate();
        EXPECT_EQ(read.size(), 6);
        EXPECT_TRUE(folder.CacheDirty());
        ASSERT_TRUE(folder.SaveCache());
        EXPECT_FALSE(folder.CacheDirty());
    }
    read.clear();
    MissionFolder folder;
    setUp(folder);
    // Taken before Populate, so these rows are from the cache file.
    const MissionEntries cached = folder.Entries();
    folder.Populate();
    EXPECT_TRUE(read.isEmpty()) << read.join(u',').toStdString();
    EXPECT_EQ(folder.FoundCount(), 6);
    EXPECT_EQ(folder.LoadedCount(), 0);
    // List equality covers order as well as values: a listing that finds nothing new must not move
    // rows.
    EXPECT_EQ(folder.Entries(), cached);
    EXPECT_FALSE(folder.CacheDirty());

    // A touched file is read again and goes to the end.
    SetTime(QStringLiteral("page.gmis"), QDateTime::currentDateTime().addSecs(60));
    // The new time lies a minute ahead, so it differs from the cached one even when the file was
    // written a moment ago.
    folder.Populate();
    EXPECT_EQ(read, QStringList{QStringLiteral("page.gmis")});
    EXPECT_EQ(folder.Entries().last().FileName, QStringLiteral("page.gmis"));
    EXPECT_TRUE(folder.CacheDirty());
    // Saved here so that the dirty check after the deletion speaks of the deletion alone.
    ASSERT_TRUE(folder.SaveCache());

    // A deleted file loses its entry; nothing is read and nothing is pending.
    read.clear();
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("check.cmis"))));
    folder.Populate();
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(Find(folder, QStringLiteral("check.cmis")), nullptr);
    EXPECT_FALSE(folder.CacheDirty());

    // A schedule that changes re-reads that mission, Reporter missions included.
    events.insert(Path(QStringLiteral("site.mis")), QStringLiteral("Weekly on Monday at 08:00 run site"));
    // The file itself is untouched; its description no longer matches the schedule in its entry,
    // and that causes the read.
    folder.Populate();
    EXPECT_EQ(read, QStringList{QStringLiteral("site.mis")});
    EXPECT_EQ(Find(folder, QStringLiteral("site.mis"))->Schedule, QStringLiteral("Weekly on Monday at 08:00 run site"));
    // An emptied scheduler file puts every schedulable mission back to "Not Yet Scheduled".
    read.clear();
    events.clear();
    folder.Populate();
    // The other schedulable missions already say "Not Yet Scheduled", so they are not read again.
    EXPECT_EQ(read, QStringList{QStringLiteral("site.mis")});
    EXPECT_EQ(Find(folder, QStringLiteral("site.mis"))->Schedule, QStringLiteral("Not Yet Scheduled"));
}

TEST_F(MissionFolderTest, TheCacheKeepsTheStoresRecordOrderAndDropsBadRecords)
{
    // Twelve entries take the record names past 9, where text order and number order part: "10"
    // sorts ahead of "2".
    MissionEntries entries;
    for (int i = 1; i <= 12; ++i) {
        MissionEntry entry;
        entry.FileName = QStringLiteral("m%1.mis").arg(i);
        // The 345 ms show whether the cache keeps times to the millisecond; rounded times would
        // differ from the disk and have the files read again.
        entry.FileTime = QDateTime(QDate(2026, 2, i), QTime(10, 11, 12, 345));
        entry.TypeName = QStringLiteral("Reporter");
        entry.FilterIndex = 1;
        entry.Schedule = QStringLiteral("Not Yet Scheduled");
        entries << entry;
    }
    ASSERT_TRUE(MissionFolder::WriteCacheFile(m_folder, entries));
    const MissionEntries back = MissionFolder::ReadCacheFile(m_folder);
    QStringList order;
    // Strips the "m" in front and ".mis" behind, so "m10.mis" becomes "10".
    for (const MissionEntry& entry : back)
        order << entry.FileName.mid(1).chopped(4);
    EXPECT_EQ(order.join(u','), QStringLiteral("1,10,11,12,2,3,4,5,6,7,8,9"));
    // Index 1 holds m10.mis, which was built tenth and so is entries[9].
    EXPECT_EQ(back[1], entries[9]); // milliseconds of key "3" survive

    // Records that are not whole entries are dropped; the rest stays.
    CDataStore store;
    store.SetFileName(Path(QString::fromLatin1(MissionFolder::CacheFileName)));
    ASSERT_TRUE(store.Load());
    // Each line spoils one field of a different record: a day that February does not have, a word
    // where a number belongs, a name that leads out of the folder, and a 2 in place of the value
    // written. That last one is a well-formed number and its record must still go.
    const struct {
        const char* record;
        const char* field;
        const char* value;
    } damage[] = {{"1", "3", "31.02.2026"}, {"2", "9", "seven"}, {"3", "1", "../escape.mis"}, {"4", "9", "2"}};
    for (const auto& d : damage) {
        // FindRecord picks the record, FindField a field within it, and SetFieldValue writes to
        // that field, so the three go in this order.
        store.FindRecord(QString::fromLatin1(d.record));
        store.FindField(QString::fromLatin1(d.field));
        store.SetFieldValue(QString::fromLatin1(d.value));
    }
    // A fifth record loses a field entirely, so twelve less five leaves seven.
    store.FindRecord(QStringLiteral("5"));
    store.DeleteField(QStringLiteral("10"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(MissionFolder::ReadCacheFile(m_folder).size(), 12 - 5);
}

TEST_F(MissionFolderTest, APendingSaveGoesToTheFolderItWasListedFrom)
{
    WriteSixKinds();
    const QString other = PathIn(QStringLiteral("other"));
    QDir().mkpath(other);
    MissionFolder folder;
    folder.SetFolder(m_folder);
    folder.Populate();
    // The six missions are listed but not yet in a cache file; without this pending save the test
    // would prove nothing.
    ASSERT_TRUE(folder.CacheDirty());
    // The folder change itself has to write the pending cache, and to the old folder. Written
    // under the new path, it would give that folder six missions it does not hold.
    folder.SetFolder(other); // within the cache timer's two seconds
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/sc_mission3.cache")));
    EXPECT_EQ(MissionFolder::ReadCacheFile(m_folder).size(), 6);
    // An empty folder without a cache gives no rows and nothing to save.
    folder.Populate();
    EXPECT_TRUE(folder.Entries().isEmpty());
    EXPECT_FALSE(folder.CacheDirty());
}

TEST_F(MissionFolderTest, AListingAskedForDuringAnotherRunsAfterIt)
{
    WriteSixKinds();
    MissionFolder folder;
    // depth counts the readers running inside one another and deepest keeps its peak. A Populate
    // that listed at once instead of waiting would enter the reader again and push the peak to 2.
    int listings = 0;
    int depth = 0;
    int deepest = 0;
    // With no context object the lambda is called directly from the signal, so the count is up to
    // date when Populate returns.
    QObject::connect(&folder, &MissionFolder::Listed, [&] { ++listings; });
    folder.SetReader([&](const MissionKind& kind, const QString& path, MissionEntry& entry) {
        ++depth;
        deepest = std::max(deepest, depth);
        folder.Populate(); // as a change notice handled in a yield would
        folder.Populate();
        // The result is held so that depth falls again before the reader returns.
        const bool ok = MissionFileReaders::Read(kind, path, entry);
        --depth;
        return ok;
    });
    folder.SetFolder(m_folder);
    folder.Populate();
    // Six reads ask twelve times for another listing, and the twelve merge into one. That one
    // finds no file changed, calls no reader and so asks for nothing more.
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(listings, 2); // the one asked for, and once more after it
    EXPECT_EQ(folder.Entries().size(), 6);
    EXPECT_FALSE(folder.Listing());
}

TEST_F(MissionFolderTest, AFolderChangeDuringAListingDropsThatListing)
{
    WriteSixKinds();
    const QString other = PathIn(QStringLiteral("other"));
    QDir().mkpath(other);
    MissionFolder folder;
    // Limits the switch to the first file read, so the folder changes once, in the middle of the
    // listing.
    bool changed = false;
    folder.SetReader([&](const MissionKind& kind, const QString& path, MissionEntry& entry) {
        if (!changed) {
            changed = true;
            folder.SetFolder(other);
        }
        // The read still succeeds for a file of the old folder. Its entry arrives after the switch
        // and must not show up under the new folder.
        return MissionFileReaders::Read(kind, path, entry);
    });
    folder.SetFolder(m_folder);
    folder.Populate();
    EXPECT_EQ(folder.Folder(), other);
    EXPECT_TRUE(folder.Entries().isEmpty());
}

} // namespace

// A folder of a thousand missions holding a named pipe of a mission's name, a
// mission with a value too long for the cache, and one that names its title
// twice: the listing ends, reads no pipe, shows what opening the mission
// shows, and the cache holds every mission it can, saying once which it
// cannot.
TEST_F(MissionFolderTest, APipeALongValueAndARepeatedKeyAmongAThousandMissions)
{
    // The number is padded to four digits, giving m0000.mis to m0999.mis.
    for (int i = 0; i < 1000; ++i)
        WriteStore(QStringLiteral("m%1.mis").arg(i, 4, 10, QLatin1Char('0')),
                   {{QStringLiteral("DomainName"), QStringLiteral("site%1.example").arg(i)}});
    WriteStore(QStringLiteral("long.mis"), {{QStringLiteral("DomainName"), QStringLiteral("long.example")},
                                            {QStringLiteral("MissionName"), QString(70000, QLatin1Char('t'))}});
    WriteStore(QStringLiteral("twice.mis"), {{QStringLiteral("MissionName"), QStringLiteral("first")}});
    {
        // The second title goes into the raw bytes, giving the file two lines with the same key.
        QFile twice(Path(QStringLiteral("twice.mis")));
        ASSERT_TRUE(twice.open(QIODevice::ReadOnly));
        QByteArray bytes = twice.readAll();
        twice.close();
        // The leading newline in the pattern makes the key match at the start of a line only.
        const qsizetype at = bytes.indexOf("\nMissionName=");
        ASSERT_GE(at, 0);
        // Takes the line with its closing newline. With at = 23 and the next newline at 45, the
        // copy starts at 24 and is 45 - 23 = 22 bytes long, ending on 45.
        const QByteArray line = bytes.mid(at + 1, bytes.indexOf('\n', at + 1) - at);
        // replace works in place, so it is given a copy and the const line stays as it was.
        bytes += QByteArray(line).replace("first", "second");
        ASSERT_TRUE(twice.open(QIODevice::WriteOnly | QIODevice::Truncate));
        twice.write(bytes);
    }
    // Opening a pipe for reading blocks until something opens it for writing, and nothing does
    // here: a listing that tried to read it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("x.mis"))).constData(), 0600), 0);

    QStringList read;
    auto reading = [&](MissionFolder& folder) {
        folder.SetReader([&](const MissionKind& kind, const QString& path, MissionEntry& entry) {
            read << QFileInfo(path).fileName();
            return MissionFileReaders::Read(kind, path, entry);
        });
        folder.SetFolder(m_folder);
    };
    {
        MissionFolder folder;
        reading(folder);
        folder.Populate();
        // The thousand, long.mis and twice.mis; the pipe gets no row although its name fits.
        EXPECT_EQ(folder.Entries().size(), 1002);
        EXPECT_EQ(Find(folder, QStringLiteral("x.mis")), nullptr);
        EXPECT_FALSE(read.contains(QStringLiteral("x.mis")));
        ASSERT_NE(Find(folder, QStringLiteral("twice.mis")), nullptr);
        // Loading the file directly sets the standard: the list must show the title that
        // ConfigStore gives, which is the later of the two lines.
        ConfigStore opened;
        ASSERT_TRUE(opened.Load(Path(QStringLiteral("twice.mis"))));
        EXPECT_EQ(Find(folder, QStringLiteral("twice.mis"))->MissionName, opened.Get(QStringLiteral("MissionName")).toString());
        EXPECT_EQ(Find(folder, QStringLiteral("twice.mis"))->MissionName, QStringLiteral("second"));
        ASSERT_NE(Find(folder, QStringLiteral("long.mis")), nullptr);
        EXPECT_EQ(Find(folder, QStringLiteral("long.mis"))->MissionName.size(), 70000);
        // A mission left out of the cache does not make the save fail.
        ASSERT_TRUE(folder.SaveCache());
    }
    // The cache serves every mission but the long one, which alone is read again.
    read.clear();
    MissionFolder folder;
    reading(folder);
    EXPECT_EQ(folder.Entries().size(), 1001);
    folder.Populate();
    EXPECT_EQ(read, QStringList{QStringLiteral("long.mis")});
    EXPECT_EQ(folder.Entries().size(), 1002);
    // Reading long.mis again leaves nothing to save, as the cache could not take it this time
    // either.
    EXPECT_FALSE(folder.CacheDirty());
    // Both folders came across the long mission, and the shared log still holds a single note.
    const QStringList notes = TraceLog::Instance().RecentLines().filter(QStringLiteral("too long for the mission cache"));
    EXPECT_EQ(notes.size(), 1) << notes.join(QLatin1Char('\n')).toStdString();
}

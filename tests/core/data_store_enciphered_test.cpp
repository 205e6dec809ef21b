// A store loaded and saved again is its owner's alone exactly when the bytes
// it saves hold the marker of an enciphered value, wherever the marker falls
// among records written as they were read and records written anew: across
// two records, across a record's name and its field count, or where a
// changed record meets one read as it was.
#include "core/data_store.h"
#include "core/data_store_file.h"
#include "tests/support/temp_home.h"

#include <sys/stat.h>

namespace {

class DataStoreEncipheredTest : public TempHomeTest {};

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777u;
}

constexpr int Records = 40;
// Enough that the records after any one of them are a long run of bytes.
constexpr int Padding = 6000;

// The bytes of a store of Records records, each with a long "padding" field
// and a last field "zz". Record 5 is named name5 and has fields5 fields in all;
// record 10's "zz" is zz10 and record 11's name is 58 letters long, so its
// count, 0x3A, is a colon.
QByteArray StoreBytes(const QString& name5, int fields5, const QString& zz10)
{
    StoreEntryList list;
    for (int r = 0; r < Records; ++r) {
        auto entry = std::make_unique<StoreEntry>();
        entry->Record.Name = r == 5 ? name5 : r == 11 ? QString(58, u'k') : QStringLiteral("r%1").arg(r, 2, 10, QLatin1Char('0'));
        QList<StoreField>& fields = entry->Record.EditFields();
        if (r == 5) {
            for (int f = 2; f < fields5; ++f)
                fields.append(StoreField{QStringLiteral("f%1").arg(f, 2, 10, QLatin1Char('0')), QStringLiteral("x")});
        }
        fields.append(StoreField{QStringLiteral("padding"), QString(Padding + r, u'p')});
        fields.append(StoreField{QStringLiteral("zz"), r == 10 ? zz10 : QStringLiteral("end")});
        list.push_back(std::move(entry));
    }
    QByteArray bytes;
    DataStoreFile::Write(list, false, 0.0, &bytes);
    return bytes;
}

} // namespace

TEST_F(DataStoreEncipheredTest, ASavedStoreIsItsOwnersAloneExactlyWhenItsBytesHoldAMarker)
{
    const QString newFile = WriteFile(QStringLiteral("new.txt"), "x");
    const mode_t newFileMode = ModeOf(newFile);
    ASSERT_NE(newFileMode & 077, 0u) << "a umask that leaves others nothing tells nothing here";
    struct Case {
        const char* what;
        QString name5;
        int fields5;
        QString zz10;
        // Record 10's "zz" set after the load; null: nothing changed.
        QString changedZz10;
        bool ownersAlone;
    };
    const Case cases[] = {
        {"no marker", QStringLiteral("r05"), 2, QStringLiteral("ends RWC3"), QString(), false},
        {"across two records read as they were", QStringLiteral("r05"), 2, QStringLiteral("ends RWC2"), QString(), true},
        {"legacy, across two records read as they were", QStringLiteral("r05"), 2, QStringLiteral("ends RWC1"),
         QString(), true},
        {"across a record's name and its field count", QStringLiteral("r05 RWC2"), 58, QStringLiteral("ends RWC3"),
         QString(), true},
        {"ended by a change to the record before", QStringLiteral("r05"), 2, QStringLiteral("ends RWC2"),
         QStringLiteral("ends RWC3"), false},
        {"made by a change to the record before", QStringLiteral("r05"), 2, QStringLiteral("ends RWC3"),
         QStringLiteral("ends RWC2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray original = StoreBytes(c.name5, c.fields5, c.zz10);
        const QString path = WriteFile(QStringLiteral("store.dat"), original);
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(newFile)));
        CDataStore store;
        store.SetFileName(path);
        ASSERT_TRUE(store.Load());
        if (!c.changedZz10.isNull()) {
            store.FindRecord(QStringLiteral("r10"));
            ASSERT_FALSE(store.BadRecord());
            store.SetRecordValue(QStringLiteral("zz"), c.changedZz10);
        }
        ASSERT_TRUE(store.Save());
        const QByteArray saved = ReadFile(path);
        // What the saved bytes hold, told apart from the save itself.
        ASSERT_EQ(saved.contains("RWC2:") || saved.contains("RWC1:"), c.ownersAlone);
        if (c.changedZz10.isNull()) {
            EXPECT_TRUE(saved == original);
        }
        EXPECT_EQ(ModeOf(path), c.ownersAlone ? newFileMode & 0700 : newFileMode);
    }
}

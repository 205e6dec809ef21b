// The names of records read from a data file: a record whose name is left as
// it was read is written back as its bytes; one whose name changed, however
// it was changed, is written with its new name.
#include "core/data_store_file.h"

#include "tests/support/temp_home.h"

#include <functional>

namespace {

// A store of `records` plain records named "record N", one field each.
QByteArray StoreBytes(int records)
{
    StoreEntryList list;
    for (int r = 0; r < records; ++r) {
        auto entry = std::make_unique<StoreEntry>();
        entry->Record.Name = QStringLiteral("record %1").arg(r);
        entry->Record.EditFields().append(StoreField{QStringLiteral("f"), QStringLiteral("v%1").arg(r)});
        list.push_back(std::move(entry));
    }
    QByteArray bytes;
    DataStoreFile::Write(list, false, 0.0, &bytes);
    return bytes;
}

} // namespace

TEST(DataStoreReadNamesTest, ARecordIsWrittenWithItsNameAsItStandsHoweverItChanged)
{
    struct Change {
        const char* what;
        std::function<void(QString&)> change;
        // The name written; null: the name as read.
        QString written;
    };
    const Change changes[] = {
        {"left alone", [](QString&) {}, QString()},
        {"set to the same text", [](QString& name) { name = QStringLiteral("record 0"); }, QString()},
        {"a unit changed in place", [](QString& name) { name[0] = QLatin1Char('R'); }, QStringLiteral("Record 0")},
        {"cut and grown back to its length", [](QString& name) { name.chop(1); name.append(QLatin1Char('9')); },
         QStringLiteral("record 9")},
        {"another name of the same length", [](QString& name) { name = QStringLiteral("RECORD 0"); },
         QStringLiteral("RECORD 0")},
        {"longer", [](QString& name) { name += QLatin1Char('!'); }, QStringLiteral("record 0!")},
    };
    // A store of one record (its name shares its text with no other) and of several.
    for (const int records : {1, 5}) {
        const QByteArray original = StoreBytes(records);
        for (const Change& c : changes) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << records << " records");
            DataStoreFile::Content content;
            ASSERT_EQ(DataStoreFile::Read(QByteArray(original.constData(), original.size()), false, &content),
                      DataStoreFile::ReadResult::Read);
            c.change(content.Records[0]->Record.Name);
            QByteArray written;
            ASSERT_TRUE(DataStoreFile::Write(content.Records, false, 0.0, &written));
            DataStoreFile::Content back;
            ASSERT_EQ(DataStoreFile::Read(written, false, &back), DataStoreFile::ReadResult::Read);
            EXPECT_EQ(back.Records[0]->Record.Name, c.written.isNull() ? QStringLiteral("record 0") : c.written);
            EXPECT_EQ(back.Records[0]->Record.Fields().at(0).Value.ToString(), QStringLiteral("v0"));
            if (c.written.isNull()) {
                EXPECT_TRUE(written == original);
            }
            // The records beside it keep their names.
            for (int r = 1; r < records; ++r)
                EXPECT_EQ(back.Records[size_t(r)]->Record.Name, QStringLiteral("record %1").arg(r));
        }
    }
}

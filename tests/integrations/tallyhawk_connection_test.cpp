/*
 * Checks how connection records are added, found, walked, deleted and kept enciphered in the
 * settings file. The helpers build a new cTallyhawkConnection for each use, so what they see has
 * passed through the file and not through a shared object. Add writes one record, Names walks the
 * records that can be read, and Stored returns the raw value of a key. The tests compare these
 * views, since a damaged record counts in the file but does not appear in the walk.
 */
#include "integrations/analytics_cipher.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class TallyhawkConnectionTest : public TempHomeTest {
protected:
    // Adds a connection of the name through a new object, as the editor does.
    static void Add(const QString& name, const QString& user = QStringLiteral("u"), const QString& password = QStringLiteral("p"))
    {
        // Every field first gets a value made from its own index, so a mix-up of two fields would
        // show: the profile name read back later is "f7". Name, user and password are then
        // replaced by the arguments.
        cTallyhawkConnection connections;
        for (int f = 0; f < cTallyhawkConnection::FieldCount; ++f)
            connections.SetNew(static_cast<cTallyhawkConnection::Field>(f), QStringLiteral("f%1").arg(f));
        connections.SetNew(cTallyhawkConnection::Name, name);
        connections.SetNew(cTallyhawkConnection::User, user);
        connections.SetNew(cTallyhawkConnection::Pass, password);
        connections.AddNew();
        ASSERT_TRUE(connections.Save());
    }
    static QStringList Names()
    {
        cTallyhawkConnection connections;
        QStringList names;
        // The count is taken before moveFirst, because moveFirst on an empty set makes the count
        // 1, and the walk would then return a name that was never stored. The loop runs by this
        // count since moveNext past the end leaves the last record current and would repeat its
        // name.
        const qint32 n = connections.NumberOfConnections();
        connections.moveFirst();
        for (qint32 i = 1; i <= n; ++i) {
            names << connections.getConnectionName();
            connections.moveNext();
        }
        return names;
    }
    static QString Stored(const QString& key)
    {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("THServerShortcut"), key,
                                        QStringLiteral("<none>"));
    }
};

TEST_F(TallyhawkConnectionTest, RecordsRoundTripEnciphered)
{
    cTallyhawkConnection empty;
    EXPECT_EQ(empty.NumberOfConnections(), 0);
    empty.moveFirst();
    EXPECT_EQ(empty.NumberOfConnections(), 1);
    EXPECT_EQ(empty.getConnectionName(), QString());

    // The name, user and password hold commas, equals signs and a semicolon, which could be taken
    // for separators in a record or a settings line. The first name is added twice on purpose:
    // duplicates are kept, and a lookup by name has to choose between records 1 and 3.
    Add(QStringLiteral("Shop, main=1"), QStringLiteral("me,=you"), QStringLiteral("p,a=s;s"));
    Add(QStringLiteral("Blog"));
    Add(QStringLiteral("Shop, main=1"), QStringLiteral("second"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Shop, main=1"), QStringLiteral("Blog"), QStringLiteral("Shop, main=1")}));
    cTallyhawkConnection connections;
    connections.SetCurrentConnection(QStringLiteral("Shop, main=1"));
    EXPECT_EQ(connections.getCurrentConnectionNumber(), 1) << "the lowest-numbered of two";
    EXPECT_EQ(connections.TallyhawkUser(), QStringLiteral("me,=you"));
    EXPECT_EQ(connections.TallyhawkPassword(), QStringLiteral("p,a=s;s"));
    EXPECT_EQ(connections.TallyhawkProfileName(), QStringLiteral("f7"));
    EXPECT_EQ(Stored(QStringLiteral("Count")), QStringLiteral("3"));
    const QString record = Stored(QStringLiteral("Server_1"));
    EXPECT_FALSE(record.contains(QLatin1String("me,=you")));
    // A record must stay on one line, because the settings file holds one value to a line.
    EXPECT_FALSE(record.contains(QLatin1Char('\n')));
    QStringList fields;
    ASSERT_TRUE(cTallyhawkConnection::FromPlainText(AnalyticsCipher().Decrypt(record), &fields));
    EXPECT_EQ(fields.value(cTallyhawkConnection::Pass), QStringLiteral("p,a=s;s"));

    // A name that is not there: -1, empty properties, and Delete(-1) writes nothing.
    connections.SetCurrentConnection(QStringLiteral("shop, main=1"));
    // The name differs from the stored one only in its first letter's case, so the lookup is
    // case-sensitive.
    EXPECT_EQ(connections.getCurrentConnectionNumber(), -1);
    EXPECT_EQ(connections.TallyhawkUser(), QString());
    const QByteArray before = ReadFile(CommonProcs::SettingsFile());
    connections.Delete(connections.getCurrentConnectionNumber());
    EXPECT_EQ(ReadFile(CommonProcs::SettingsFile()), before);

    // moveNext past the last keeps the last record current and answers n + 1.
    connections.moveFirst();
    // With three records the number goes 1, 2, 3, 4 and then stays at 4, while the fields still
    // come from record 3, whose user is "second".
    for (int i = 0; i < 5; ++i)
        connections.moveNext();
    EXPECT_EQ(connections.getCurrentConnectionNumber(), 4);
    EXPECT_EQ(connections.TallyhawkUser(), QStringLiteral("second"));

    // Deleting 2 of 3 renumbers; the section holds Count 2 with Server_1 and Server_2 only.
    connections.Delete(2);
    // Delete writes the file itself: Count and the keys are read back without a call to Save.
    // Record 3 has moved down to Server_2.
    EXPECT_EQ(connections.NumberOfConnections(), 2);
    EXPECT_EQ(Stored(QStringLiteral("Count")), QStringLiteral("2"));
    EXPECT_EQ(Stored(QStringLiteral("Server_3")), QStringLiteral("<none>"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Shop, main=1"), QStringLiteral("Shop, main=1")}));
}

TEST_F(TallyhawkConnectionTest, DamagedRecordsArePassedOverAndKeptInTheirPlace)
{
    Add(QStringLiteral("One"));
    Add(QStringLiteral("Two"));
    Add(QStringLiteral("Three"));
    const QString file = CommonProcs::SettingsFile();
    // Opens a raw stored value in the same two steps as a load, deciphering and then splitting
    // into fields, and gives "<damaged>" when the fields cannot be had.
    const auto nameOf = [](const QString& stored) {
        QStringList fields;
        return cTallyhawkConnection::FromPlainText(AnalyticsCipher().Decrypt(stored), &fields)
                   ? fields.value(cTallyhawkConnection::Name)
                   : QStringLiteral("<damaged>");
    };
    struct Damage {
        const char* name;
        QString stored;
    };
    // The last value is made with the program's own cipher, so it is its field count that makes it
    // unusable and not the deciphering.
    const Damage damages[] = {
        {"not enciphered", QStringLiteral("a,b,c")},
        {"enciphered under another key", QStringLiteral("RWC1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")},
        {"too few fields", AnalyticsCipher().Encrypt(QStringLiteral("YQ==,Yg=="))},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        ASSERT_TRUE(CommonProcs::WriteSetting(file, QStringLiteral("THServerShortcut"), QStringLiteral("Server_2"), damage.stored));
        cTallyhawkConnection connections;
        // "Two" has been overwritten in the file, so the object reports one damaged record, and
        // the walk gives "One" and "Three" without a gap.
        EXPECT_EQ(connections.DamagedRecords(), 1);
        EXPECT_EQ(Names(), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
        // A save and a delete write the damaged record back, in its place.
        connections.SetNew(cTallyhawkConnection::Name, QStringLiteral("Four"));
        connections.AddNew();
        ASSERT_TRUE(connections.Save());
        // The count includes the damaged record: One, the damaged one, Three, Four.
        EXPECT_EQ(Stored(QStringLiteral("Count")), QStringLiteral("4"));
        EXPECT_EQ(Stored(QStringLiteral("Server_2")), damage.stored);
        connections.SetCurrentConnection(QStringLiteral("One"));
        connections.Delete(connections.getCurrentConnectionNumber());
        // Deleting "One" moves the rest down by one. The damaged text goes from Server_2 to
        // Server_1 unchanged, and "Three" follows it as Server_2.
        EXPECT_EQ(Stored(QStringLiteral("Server_1")), damage.stored);
        EXPECT_EQ(nameOf(Stored(QStringLiteral("Server_2"))), QStringLiteral("Three"));
        EXPECT_EQ(Names(), (QStringList{QStringLiteral("Three"), QStringLiteral("Four")}));
        // Back to three records for the next kind of damage.
        CommonProcs::WriteSection(file, QStringLiteral("THServerShortcut"), {});
        Add(QStringLiteral("One"));
        Add(QStringLiteral("Two"));
        Add(QStringLiteral("Three"));
    }
    // A count beyond the records: the records that are there; one that is no number: the same.
    CommonProcs::WriteSetting(file, QStringLiteral("THServerShortcut"), QStringLiteral("Count"), QStringLiteral("5"));
    // The stored count is not relied on: with 5, or with "x", the three existing records are still
    // found.
    EXPECT_EQ(Names().size(), 3);
    CommonProcs::WriteSetting(file, QStringLiteral("THServerShortcut"), QStringLiteral("Count"), QStringLiteral("x"));
    EXPECT_EQ(Names().size(), 3);
}

} // namespace

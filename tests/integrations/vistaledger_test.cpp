// The exchange files of one export unit, the external-data definition and join
// files, over a small fixture history, with a stub loader recording its argv.
#include "integrations/export_locale.h"
#include "integrations/vistaledger.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/scripted_prompt.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "tests/support/golden_files.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One result of the fixture history. The text members are pointers that own nothing, so the
// strings behind them must live until WriteLedgerHistory has copied them into its rows.
struct LedgerRow {
    QDateTime when;
    const char* engine;
    const char* keyword;
    const char* url;
    qint16 withSponsored;
    qint16 withoutSponsored;
    qint16 page;
    qint16 scanned;
    const char* status;
    bool userDomain;
    bool sponsored;
};

// Writes the rows through the program's own results file class, so the export reads a true history
// file. An empty list gives a history without results. A failed ASSERT returns from this helper
// only; the calling test goes on.
void WriteLedgerHistory(const QString& path, const QList<LedgerRow>& rows)
{
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(path));
    for (const LedgerRow& r : rows) {
        CReportsResult row;
        row.SetRunDate(OleDate::FromDateTime(r.when));
        row.SetEngine(QString::fromUtf8(r.engine));
        row.SetKeyword(QString::fromUtf8(r.keyword));
        row.SetUrl(QString::fromUtf8(r.url));
        row.SetPosition(0, r.withSponsored);
        row.SetPosition(1, r.withoutSponsored);
        row.SetPage(r.page);
        row.SetMatchesScanned(r.scanned);
        row.SetStatusCode(QString::fromUtf8(r.status));
        row.SetIsFromUserDomain(r.userDomain);
        row.SetIsSponsoredListing(r.sponsored);
        ASSERT_TRUE(file.WriteNextResult(&row));
    }
    file.CloseDataFile();
}

QDateTime At(int month, int day, int hour = 9, int minute = 30)
{
    return QDateTime(QDate(2004, month, day), QTime(hour, minute, 15));
}

// The fixture history around 5 March 2004: the day's rows, and rows that are
// never exported (another day, no engine, the special positions).
QList<LedgerRow> LedgerFixture()
{
    // Of the ten rows four are exported: the one with quoted "shoes", its unquoted neighbour,
    // "blue shoes" and "late". Position 0, a status other than SUCCESS and a negative page or scan
    // count do not keep a row out, but -2, -3 and -4 as the position with sponsored listings do.
    // The row at 23:59 still belongs to the day.
    return {
        {At(3, 4), "Bing", "yesterday", "http://shop.example/", 3, 3, 1, 50, "SUCCESS", true, false},
        {At(3, 5), "Bing", "red \"shoes\"", "http://shop.example/a?q=\"x\"", 4, 3, 1, 50, "SUCCESS", true, false},
        {At(3, 5), "Go\"o\"gle", "red shoes", "http://rival.example/", 1, -1, 1, -5, "success", false, true},
        {At(3, 5), "Google", "blue shoes", "http://shop.example/b", 0, 0, 7, 30, "Not Found", true, false},
        {At(3, 5), "", "no engine", "http://shop.example/", 2, 2, 1, 10, "SUCCESS", true, false},
        {At(3, 5), "Bing", "pending", "http://shop.example/", -2, 0, 1, 10, "SUCCESS", true, false},
        {At(3, 5), "Bing", "failed", "http://shop.example/", -3, 0, 1, 10, "SUCCESS", true, false},
        {At(3, 5), "Bing", "skipped", "http://shop.example/", -4, 0, 1, 10, "SUCCESS", true, false},
        {At(3, 5, 23, 59), "DuckDuckGo", "late", "http://shop.example/c", 9, 9, -1, 40, "SUCCESS", true, false},
        {At(3, 6), "Bing", "tomorrow", "http://shop.example/", 3, 3, 1, 50, "SUCCESS", true, false},
    };
}

// The file as text, checked to end every line with CR LF.
QString LedgerText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    const QByteArray bytes = file.readAll();
    // Equal counts mean that no LF stands without its CR. The pairs are then reduced to LF, so the
    // expected texts can be written with plain line ends.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << path.toStdString();
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class VistaledgerTest : public ScriptedDialogsTest {
protected:
    // The export location has a blank in its name, so a path split at blanks would show in the
    // loader's arguments. The program folder starts empty, and the tests put the translation
    // table, the join list and the template there when they need them.
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        ExportLocale::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        m_history = PathIn(QStringLiteral("History3-1.dat"));
        WriteLedgerHistory(m_history, LedgerFixture());
        m_location = PathIn(QStringLiteral("My Exports"));
        ASSERT_TRUE(QDir().mkpath(m_location));
        m_program = PathIn(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(m_program));
    }
    void TearDown() override
    {
        ExportLocale::Reset();
        ScriptedDialogsTest::TearDown();
    }
    void Loader(const QByteArray& then)
    {
        // The script appends one line for each run, with its two arguments joined by "|". A second
        // start would therefore show as a second line, and a test that expects no start has to
        // remove the file first.
        const QString path = WriteFile(QStringLiteral("loader.sh"),
                                       "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> \"" +
                                           QFile::encodeName(PathIn(QStringLiteral("argv.txt"))) + "\"\n" + then + "\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("VistaledgersDataLoader"), path);
    }
    void Prepare(CVistaledger& ledger, const QString& location)
    {
        // Sets a one-day unit for 5 March 2004 with the id and the profile name that later appear
        // in file names and join names. The history is taken from m_history, so a test that wants
        // another one changes that member first or calls SetHistoryFileName afterwards.
        ledger.Init(QDate(2004, 3, 5), QDate(2004, 3, 5), QStringLiteral("{GUID-1}"), QStringLiteral("My.Shop - Main"),
                    QStringLiteral("Search Rankings"), At(3, 5, 23, 59));
        ASSERT_TRUE(ledger.SetVistaledgerDataStorePath(location));
        ledger.SetVistaledgerDBManagerPath(m_program);
        ledger.SetHistoryFileName(m_history);
    }

    QString m_history;
    QString m_location;
    QString m_program;
};

TEST_F(VistaledgerTest, ADayOfHistoryBecomesTheGoldenExchangeFilesAndIsHandedToTheLoader)
{
    Loader("exit 0");
    CVistaledger ledger;
    Prepare(ledger, m_location + QLatin1Char('/'));
    // The location was given with a trailing slash and must not get a second one; the other tests
    // give it without.
    EXPECT_EQ(ledger.ExchangeFolder(), m_location + QStringLiteral("/temp/RDE_RESULTS/"));
    ASSERT_TRUE(ledger.ExportAllDB());
    EXPECT_EQ(ledger.LineCount(), 4) << "the day's rows, without the empty engine and the special positions";
    ExpectGolden(LedgerText(ledger.DataFileName()), QStringLiteral("vistaledger"), QStringLiteral("data1.csv"));
    ExpectGolden(LedgerText(ledger.MetaFileName()), QStringLiteral("vistaledger"), QStringLiteral("meta.csv"));
    ExpectGolden(LedgerText(ledger.ConfigFileName()), QStringLiteral("vistaledger"), QStringLiteral("cfg.ini"));
    // A single line shows that the loader was started once. It receives the location with its
    // slash and only the name of the configuration file, without a folder.
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("argv.txt"))),
              QFile::encodeName(m_location) + "/|{GUID-1}_SCREPORTER_cfg.ini\n");
}

TEST_F(VistaledgerTest, AUnitWhoseWriterOrLoaderFailsIsNotLoaded)
{
    // The loader that fails, crashes or is missing fails the unit.
    for (const QByteArray& then : {QByteArray("exit 1"), QByteArray("kill -SEGV $$")}) {
        Loader(then);
        CVistaledger ledger;
        Prepare(ledger, m_location);
        // The error box needs an answer in each round. The prompts are not cleared between rounds,
        // so the checks below look at the last question and not at the first.
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(ledger.ExportAllDB()) << then.constData();
        ASSERT_GE(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Vistaledgers Error"));
        EXPECT_TRUE(ledger.LoaderError().startsWith(QStringLiteral("Error Starting Vistaledgers DB Manager\r\n")));
    }
    // An empty history: the config and meta files say so, and nothing is loaded.
    Loader("exit 0");
    // The failing loaders above have noted their arguments here, so the file has to go before its
    // absence can mean that no loader was started.
    QFile::remove(PathIn(QStringLiteral("argv.txt")));
    const QString empty = PathIn(QStringLiteral("History3-2.dat"));
    WriteLedgerHistory(empty, {});
    CVistaledger ledger;
    Prepare(ledger, m_location);
    // Replaces the history that Prepare has just set.
    ledger.SetHistoryFileName(empty);
    EXPECT_FALSE(ledger.ExportAllDB());
    // The export returns false but has still written both files: the meta file counts no lines,
    // while the configuration still lists one table item.
    EXPECT_TRUE(LedgerText(ledger.MetaFileName()).contains(QStringLiteral("\nLineCount,0\n")));
    EXPECT_TRUE(LedgerText(ledger.ConfigFileName()).contains(QStringLiteral("\nnumTableItems=1\n")));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("argv.txt"))));
    // A history that is no results file: the corrupt-file box, nothing loaded.
    const QString broken = WriteFile(QStringLiteral("History3-3.dat"), "not a history file at all");
    CVistaledger damaged;
    Prepare(damaged, m_location);
    damaged.SetHistoryFileName(broken);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(damaged.ExportAllDB());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Corrupt File"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(broken + QStringLiteral("\r\r")));
    // A data location under a file cannot be made.
    CVistaledger nowhere;
    // The path runs through a regular file, so no folder can be created there. The call returns
    // false, yet the object keeps the location it was given.
    EXPECT_FALSE(nowhere.SetVistaledgerDataStorePath(broken + QStringLiteral("/sub")));
    EXPECT_EQ(nowhere.DataLocation(), broken + QStringLiteral("/sub"));
}

TEST_F(VistaledgerTest, TheExternalFormTranslatesEnginesAndTheDefinitionFilesNameTheJoin)
{
    // The second key spells the engine's name with its quotes doubled, as they stand in a CSV
    // field, whereas the history holds them single.
    WriteFile(QStringLiteral("program/EngineTranslation.ini"),
              "[SCEngineTranslationTable]\r\nBing=Microsoft Bing\r\nGo\"\"o\"\"gle=Google\r\n");
    CVistaledger ledger;
    Prepare(ledger, m_location);
    const QString searchData = m_location + QStringLiteral("/SCSearchData{GUID-1}.csv");
    ASSERT_TRUE(ledger.WriteDataFileFromMissionHistory(searchData, true));
    ExpectGolden(LedgerText(searchData), QStringLiteral("vistaledger"), QStringLiteral("SCSearchData.csv"));

    // The join name: the connection's name trimmed, its separators made "_".
    const struct {
        const char* connection;
        const char* join;
        const char* after;
        bool startsAfresh;
    } names[] = {
        {" My.Site-1, Main ", "Name =External_My_Site_1__Main_Report_data", " My.Site-1, Main ", true},
        {"", "Name =External_{GUID_1}_Report_data", "{GUID-1}", false},
    };
    WriteFile(QStringLiteral("My Exports/externalData.csv"), "\"old\"\r\n");
    for (const auto& n : names) {
        // The call may change its argument, so it gets a copy. An empty name comes back as the
        // unit's id, while a given name comes back with its blanks untouched.
        QString connection = QString::fromUtf8(n.connection);
        ASSERT_TRUE(ledger.WriteExternalDataMetaFile(connection));
        EXPECT_EQ(connection, QString::fromUtf8(n.after));
        // Each separator becomes its own "_": the comma and the blank after it give the two in
        // "1__Main", and the outer blanks are trimmed first. In the id the hyphen is replaced, but
        // the braces stay.
        EXPECT_TRUE(LedgerText(ledger.ExternalDataDefinitionFileName()).contains(QLatin1String(n.join))) << n.join;
        EXPECT_EQ(QFile::exists(ledger.ExternalDataFileName()), !n.startsAfresh)
            << "only the first definition of a data location starts its data afresh";
        // Puts data back for the next round. That round finds a definition already written, so
        // this file has to survive it.
        WriteFile(QStringLiteral("My Exports/externalData.csv"), "\"kept\"\r\n");
    }
    ExpectGolden(LedgerText(ledger.ExternalDataDefinitionFileName()), QStringLiteral("vistaledger"),
                 QStringLiteral("myExternalDataDefinition.ini"));
    QString none;
    ASSERT_TRUE(ledger.WriteEDSEKeyPhraseINIFile(none));
    ExpectGolden(LedgerText(m_location + QStringLiteral("/SCSearchPhraseJoin.ini")), QStringLiteral("vistaledger"),
                 QStringLiteral("SCSearchPhraseJoin.ini"));
}

TEST_F(VistaledgerTest, TheListedJoinFilesAreFilledFromTheTemplateAndOnlyPlainNamesAreWritten)
{
    const QString keyPhrase = m_location + QStringLiteral("/SCSearchPhraseJoin.ini");
    // The key phrase file is the fallback when there is no list, or when its number of joins is 0
    // or no number. The value 0.4 gives neither kind of file: the fallback is not written, and
    // a.ini, although listed, is not either.
    const struct {
        const char* info;
        bool keyPhraseFile;
    } lists[] = {
        {nullptr, true}, {"[EDDefJoinInfo]\r\nnumJoins=0\r\n", true}, {"[EDDefJoinInfo]\r\nnumJoins=abc\r\n", true},
        {"[EDDefJoinInfo]\r\nnumJoins=0.4\r\n[SCJoin1]\r\niniFileName=a.ini\r\n", false},
    };
    for (const auto& l : lists) {
        // Both files are removed so that no case sees the list or the result of the one before.
        QFile::remove(keyPhrase);
        QFile::remove(m_program + QStringLiteral("/EDDefJoinInfo.ini"));
        if (l.info)
            WriteFile(QStringLiteral("program/EDDefJoinInfo.ini"), l.info);
        CVistaledger ledger;
        Prepare(ledger, m_location);
        EXPECT_TRUE(ledger.WriteEDJoinIniFiles());
        EXPECT_EQ(QFile::exists(keyPhrase), l.keyPhraseFile) << (l.info ? l.info : "no list");
        EXPECT_FALSE(QFile::exists(m_location + QStringLiteral("/a.ini")));
    }
    // A placeholder may stand on either side of the equals sign. The last line of the template has
    // no line end, but the files written from it do end with one.
    WriteFile(QStringLiteral("program/scjointhwk.ini"),
              "Name=<ProfileName>\r\nGuid=<ProfileGUID>\r\n<PrimaryColumn1>=<ExtColumn1>\r\nReport=<PrimaryReportGUID>");
    WriteFile(QStringLiteral("program/EDDefJoinInfo.ini"),
              "[EDDefJoinInfo]\r\nnumJoins=3\r\n[SCJoin1]\r\niniFileName=join1.ini\r\nPrimaryColumn1=URL\r\n"
              "ExtColumn1=Page\r\nPrimaryReportGUID=r1\r\n[SCJoin2]\r\niniFileName=../outside.ini\r\n"
              "[SCJoin3]\r\niniFileName=join3.ini\r\n");
    QFile::remove(keyPhrase);
    CVistaledger ledger;
    Prepare(ledger, m_location);
    EXPECT_TRUE(ledger.WriteEDJoinIniFiles());
    // The profile name "My.Shop - Main" becomes "My_Shop___Main": the dot gives one "_", and the
    // blank, hyphen and blank give three.
    EXPECT_EQ(LedgerText(m_location + QStringLiteral("/join1.ini")),
              QStringLiteral("Name=My_Shop___Main\nGuid={GUID-1}\nURL=Page\nReport=r1\n"));
    // The second join is passed over without stopping the third or making the call fail. Section 3
    // names no columns and no report, so their placeholders become empty, and the column line
    // shrinks to "=".
    EXPECT_EQ(LedgerText(m_location + QStringLiteral("/join3.ini")),
              QStringLiteral("Name=My_Shop___Main\nGuid={GUID-1}\n=\nReport=\n"));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("outside.ini")))) << "a join file names no other folder";
    EXPECT_FALSE(QFile::exists(keyPhrase));
}

} // namespace

namespace {

// The data file read back by Python's own CSV reader: every keyword of every
// language arrives distinct and exact, and the meta file names the encoding.
TEST_F(VistaledgerTest, KeywordsOfEveryLanguageReachTheExchangeFileDistinctAndExact)
{
    // The two Greek words have the same length and no letter in common, so an encoding that turned
    // unknown letters into one substitute would make them equal. The shoe sign lies beyond U+FFFF
    // and takes two QChars.
    const QStringList keywords = {QStringLiteral("\u03b1\u03b2\u03b3\u03b4"), QStringLiteral("\u03b5\u03b6\u03b7\u03b8"),
                                  QStringLiteral("\u043a\u0440\u0430\u0441\u043d\u044b\u0435 \u0442\u0443\u0444\u043b\u0438"),
                                  QStringLiteral("\u7ea2\u8272\u7684\u978b\u5b50"), QStringLiteral("caf\u00e9 cr\u00e8me"),
                                  QStringLiteral("\U0001F45F shoes")};
    QList<LedgerRow> rows;
    QList<QByteArray> utf8;
    // The list of byte arrays is completed first and lives on to the end of the test, because the
    // rows hold bare pointers into it.
    for (const QString& keyword : keywords)
        utf8.append(keyword.toUtf8());
    for (const QByteArray& keyword : utf8)
        rows.append({At(3, 5), "Bing", keyword.constData(), "http://shop.example/", 3, 3, 1, 50, "SUCCESS", true, false});
    // Set before Prepare, which passes m_history on to the ledger.
    m_history = PathIn(QStringLiteral("History3-9.dat"));
    WriteLedgerHistory(m_history, rows);
    Loader("exit 0");
    CVistaledger ledger;
    Prepare(ledger, m_location);
    ASSERT_TRUE(ledger.ExportAllDB());
    EXPECT_TRUE(LedgerText(ledger.MetaFileName()).contains(QStringLiteral("\nCharacterSet,utf-8,")));

    QProcess python;
    // The script skips the heading line and prints the fourth column. Opening with newline=''
    // leaves the line ends to the CSV reader, and writing UTF-8 bytes to the buffer keeps the
    // locale's encoding out of the result. Joining without a final line end makes the split below
    // give one entry for each keyword.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    rows = list(csv.reader(f))\n"
                                 "sys.stdout.buffer.write('\\n'.join(r[3] for r in rows[1:] if len(r) > 3).encode('utf-8'))\n"),
                  ledger.DataFileName()});
    // This also fails when python3 cannot be started, so the test needs it on the search path.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(read, keywords);
}

} // namespace

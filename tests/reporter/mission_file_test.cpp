// The mission file: what a file of every age reads as, what a save writes,
// the backup beside it and the passwords that never stand in the clear.
#include "reporter/mission_file.h"

#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace {

const QString Password = QStringLiteral("s3cret-Pa55");

class MissionFileTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, then the resets, and the user configuration is loaded last
        // into the clean state. Its file, scuser40.cfg, is the one the round-trip test opens later
        // to see what a save put there.
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        GlobalModule::ResetRunState();
        GlobalModule::UserConfig().Load(PathIn(QStringLiteral("scuser40.cfg")));
    }
    void TearDown() override
    {
        // Tests of this class set global switches such as the unattended run and the slow search,
        // so the run state is reset on the way out as well as in SetUp.
        GlobalModule::ResetRunState();
        ScriptedDialogsTest::TearDown();
    }

    // A mission file of the given keys (an old file: only what it names).
    QString OldFile(const QString& name, const QList<std::pair<QString, QVariant>>& keys)
    {
        ConfigStore store;
        // The QVariant goes in as given, so a caller also picks the stored type: a qint16 45 and
        // the text "45" are two different test inputs.
        for (const auto& [key, value] : keys)
            store.Set(key, value);
        const QString path = PathIn(name);
        // EXPECT and not ASSERT, because Google Test's ASSERT macros can only be used in functions
        // that return void; Stored and Read have the same limit. After a failure the test is
        // marked failed and goes on.
        EXPECT_TRUE(store.Save(path));
        return path;
    }
    static ConfigStore Stored(const QString& path)
    {
        ConfigStore store;
        EXPECT_TRUE(store.Load(path));
        return store;
    }
    static MissionDataType Read(const QString& path)
    {
        // A fresh mission for each read, so no value of an earlier read can pass for one that came
        // from this file.
        MissionDataType mission;
        EXPECT_TRUE(MissionModule::ReadMissionFromFile(mission, path));
        return mission;
    }
    void SetIni(const char* section, const char* key, const QString& value)
    {
        // Values set here count for a later ReadMissionFromFile, which takes fields such as the
        // company name from the settings file; call it before the read.
        CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                  QString::fromLatin1(key), value);
    }
};

TEST_F(MissionFileTest, AFileWithoutKeysLoadsWithEveryDefault)
{
    SetIni("Application", "OutputCompanyName", QStringLiteral("Acme"));
    // Number with text behind it: the leading 1 counts, and SuppressTips is expected to be 1
    // below.
    SetIni("Application", "SuppressTips", QStringLiteral("1x"));
    // A file of no bytes at all is no mission (it was cut to nothing), and is not read.
    MissionDataType none;
    EXPECT_FALSE(MissionModule::ReadMissionFromFile(none, WriteFile(QStringLiteral("empty.mis"), QByteArray())));
    // The header line alone is a valid store with no keys, so each value checked below comes from
    // the reader's defaults or from the settings written above.
    for (const QByteArray& bytes : {QByteArray("RankwrightConfigStore 1\n")}) {
        SCOPED_TRACE(bytes.constData());
        const MissionDataType m = Read(WriteFile(QStringLiteral("empty.mis"), bytes));
        EXPECT_EQ(m.CurrOptionsSubtab, 1);
        EXPECT_EQ(m.MissionID, 1);
        EXPECT_EQ(m.SearchURLsCheck2, 1);
        EXPECT_TRUE(m.PickedEngines.isEmpty());
        EXPECT_EQ(m.EngineGeo, 1);
        EXPECT_EQ(m.MinSearchDelay, 2);
        EXPECT_EQ(m.MaxSearchDelay, 6);
        EXPECT_EQ(m.SearchMatches, 30);
        EXPECT_EQ(m.TimeOut, 60);
        EXPECT_EQ(m.ParallelSearches, 5);
        EXPECT_EQ(m.RetryNumber, 3);
        EXPECT_EQ(m.RetryTime, 15);
        EXPECT_EQ(m.LastDataRec, 1);
        EXPECT_EQ(m.ExportOption, 2);
        EXPECT_EQ(m.chkEmailMultipart, 1);
        EXPECT_EQ(m.txtMaxNumberOfEntriesToDownLoad, QStringLiteral("20"));
        for (qint16 check : {m.RunLinkSiteStats, m.IncludeGraphs, m.IncludeNoPageFoundOption, m.StoreData, m.chkTrend,
                             m.chkConcise, m.chkKeywordSummary, m.chkVisStats, m.chkSummaryDetail, m.chkSummary,
                             m.chkDetail, m.chkAlert, m.chkCompetitive, m.chkPageKeyword, m.chkLog, m.chkURLVer,
                             m.chkCleanUp})
            EXPECT_EQ(check, 1);
        // Archiving is the exception to the check boxes above: without a key it is off.
        EXPECT_EQ(m.chkArchiveFiles, 0);
        // Never exported: every export column on, the later ones too.
        for (bool column : m.ExportColumns)
            EXPECT_TRUE(column);
        EXPECT_EQ(m.ExportIncludeSponsored, 1);
        EXPECT_EQ(m.ExportIncludeCompetitor, 1);
        // A mission without an identifier gets one while it is read. The length of 38 is 32 hex
        // digits, 4 hyphens and 2 braces.
        EXPECT_TRUE(m.lblMissionGuid.startsWith(QLatin1Char('{')) && m.lblMissionGuid.size() == 38);
        EXPECT_EQ(m.CompanyName, QStringLiteral("Acme"));
        EXPECT_EQ(m.SuppressTips, 1);
        EXPECT_EQ(m.TemplateTheme.toString(), QStringLiteral("4"));
        EXPECT_EQ(m.ReportsAccentColor, QStringLiteral("FFDD00"));
        EXPECT_EQ(m.ReportsRowHighlightColorA, QStringLiteral("F0F0F0"));
        // Compared with the function and not with a copy of the text, so the template can be
        // reworded without touching this test.
        EXPECT_EQ(m.SMTPtemplate, MissionModule::DefaultEmailTemplate());
        EXPECT_FALSE(m.txtVLDataStoreLocation.isEmpty());
        EXPECT_EQ(m.PreviousRunDate, 0); // never ran: no previous run
    }
}

TEST_F(MissionFileTest, AMissingOrForeignFileDoesNotLoad)
{
    MissionDataType m;
    // A marker in the target: a read that fails because the file is missing or foreign has to
    // leave the caller's mission as it was.
    m.MissionName = QStringLiteral("kept");
    // The answer has to be queued before the call, since the message box comes up inside the read.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(MissionModule::ReadMissionFromFile(m, PathIn(QStringLiteral("none.mis"))));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    // Just the end of the message is compared, so the text in front of it is free to change.
    EXPECT_TRUE(Prompts().Questions().at(0).text.endsWith(QStringLiteral("Mission file does not exist.")));
    EXPECT_FALSE(MissionModule::ReadMissionFromFile(m, WriteFile(QStringLiteral("x.mis"), "not a mission\n")));
    EXPECT_EQ(m.MissionName, QStringLiteral("kept"));

    GlobalModule::SetUnattendedRun(true); // no box when nobody is there
    EXPECT_FALSE(MissionModule::ReadMissionFromFile(m, PathIn(QStringLiteral("none.mis"))));
    // Still 1 after two more failed reads: neither the foreign file nor the unattended run brought
    // up a box.
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

// Files of earlier versions: a password in the clear, no branding, no export
// columns of later versions; and the values that are read with a rule.
TEST_F(MissionFileTest, OlderFilesAndReadingRules)
{
    // Both settings are absent from the file or not usable in it, so the values checked below have
    // to come from here.
    SetIni("Application", "OutputCompanyName", QStringLiteral("From INI"));
    SetIni("Application", "HideLog", QStringLiteral("1"));
    const double exported = OleDate::FromDateAndTime(QDate(2025, 3, 1));
    // Each key stands for one reading rule. The company name has no logo key beside it and loses
    // to the settings file; the export date marks a mission that has exported before; the
    // sponsored option is a number followed by text.
    const QString old = OldFile(QStringLiteral("old.mis"),
                                {{QStringLiteral("SMTPserver"), QStringLiteral("smtp.example.com")},
                                 {QStringLiteral("SMTPpassword"), Password},
                                 {QStringLiteral("CompanyName"), QStringLiteral("ignored without a logo key")},
                                 {QStringLiteral("LastExportDate"), OleDate::ToDateTime(exported)},
                                 {QStringLiteral("IncludeSponsoredOption"), QStringLiteral("2 (not shown)")},
                                 {QStringLiteral("chkEmail"), QVariant::fromValue<qint16>(1)}});
    MissionDataType m = Read(old);
    // A password stored as plain text is taken as it stands; the enciphered form is tried further
    // down.
    EXPECT_EQ(m.SMTPpassword, Password);
    // Files without the link settings keep port 25 and upgrade when offered.
    EXPECT_EQ(std::tuple(m.SMTPport, m.SMTPsecurity, m.SMTPallowPlainAuth), std::tuple(0, QStringLiteral("starttls"), false));
    // So does a server-less mission that takes the server of an older user configuration.
    GlobalModule::UserConfig().Set(QStringLiteral("SMTPserver"), QStringLiteral("user.example.com"));
    const MissionDataType serverless = Read(OldFile(QStringLiteral("serverless.mis"), {{QStringLiteral("chkEmail"), QVariant::fromValue<qint16>(1)}}));
    EXPECT_EQ(serverless.SMTPserver, QStringLiteral("user.example.com"));
    EXPECT_EQ(std::tuple(serverless.SMTPport, serverless.SMTPsecurity, serverless.SMTPallowPlainAuth),
              std::tuple(0, QStringLiteral("starttls"), false));
    EXPECT_EQ(m.CompanyName, QStringLiteral("From INI"));
    EXPECT_EQ(m.HideLog, 1);
    // The file holds a date-time and the mission a double, so the conversion there and back must
    // give exactly the same number.
    EXPECT_EQ(m.LastExportDate, exported);
    // The stored export date makes the difference to the file without keys, where all columns are
    // on. This mission has exported before, so columns its file does not know stay off, and so do
    // the sponsored and competitor entries below.
    EXPECT_FALSE(m.ExportColumns[4]);
    EXPECT_FALSE(m.ExportColumns[5]);
    EXPECT_TRUE(m.ExportColumns[0]);
    EXPECT_EQ(m.ExportIncludeSponsored, 0);
    EXPECT_EQ(m.ExportIncludeCompetitor, 0);
    // "2 (not shown)" gives 2: the number at the start is used and the rest dropped. Text with no
    // number at the start, such as "many" below, fails the read instead.
    EXPECT_EQ(m.IncludeSponsoredOption, 2);
    EXPECT_EQ(m.chkZipAttachment, 1);

    // Saved again, the password is stored enciphered and still reads back.
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, old));
    // Searches the raw bytes of the file, so the clear password would be found under any key. The
    // next two lines check that the stored text is recognised as enciphered and that the reader
    // turns it back.
    EXPECT_FALSE(ReadFile(old).contains(Password.toUtf8()));
    EXPECT_TRUE(StringCipher::IsEnciphered(Stored(old).Get(QStringLiteral("SMTPpassword")).toString()));
    EXPECT_EQ(Read(old).SMTPpassword, Password);

    // The stored value is a QVariant so that one table can hold numbers and text.
    struct TimeOutCase {
        QVariant stored;
        qint16 read;
    };
    // Timeouts have a floor of 30: 10 and 0 are raised to 30, 30 itself stays, 45 passes
    // unchanged, and the text "45" is read like the number.
    for (const TimeOutCase& c : {TimeOutCase{QVariant::fromValue<qint16>(10), 30}, TimeOutCase{QVariant::fromValue<qint16>(0), 30},
                                 TimeOutCase{QVariant::fromValue<qint16>(30), 30}, TimeOutCase{QVariant::fromValue<qint16>(45), 45},
                                 TimeOutCase{QStringLiteral("45"), 45}}) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(Read(OldFile(QStringLiteral("t.mis"), {{QStringLiteral("TimeOut"), c.stored}})).TimeOut, c.read);
    }

    // A value that is not a number stops the read.
    MissionDataType bad;
    EXPECT_FALSE(MissionModule::ReadMissionFromFile(
        bad, OldFile(QStringLiteral("bad.mis"), {{QStringLiteral("MissionName"), QStringLiteral("n")},
                                                 {QStringLiteral("SearchMatches"), QStringLiteral("many")}})));
    // The name was already filled in when the read stopped at SearchMatches. After this kind of
    // failure the target is partly filled, unlike after a missing file, so a caller must go by the
    // return value.
    EXPECT_EQ(bad.MissionName, QStringLiteral("n"));
}

TEST_F(MissionFileTest, SlowSearchSwitchOverridesTheFile)
{
    // The file says slow search off with delays 5 to 9, all different from the switches set later,
    // so it is clear which source won.
    const QString path = OldFile(QStringLiteral("slow.mis"), {{QStringLiteral("SlowSearch"), QVariant::fromValue<qint16>(0)},
                                                              {QStringLiteral("MinSearchDelay"), QVariant::fromValue<qint16>(5)},
                                                              {QStringLiteral("MaxSearchDelay"), QVariant::fromValue<qint16>(9)}});
    MissionDataType m = Read(path);
    // First read with the switches untouched, to show that the file's own values are used then.
    // Comparing tuples checks the three fields at once and allows qint16 against int.
    EXPECT_EQ(std::tuple(m.SlowSearch, m.MinSearchDelay, m.MaxSearchDelay), std::tuple(0, 5, 9));
    GlobalModule::MutableSwitches().gbSlowSearch = true;
    GlobalModule::MutableSwitches().gnSlowSearchMin = 3;
    GlobalModule::MutableSwitches().gnSlowSearchMax = 7;
    m = Read(path);
    // With the switch on, all three values come from the switches, even though the file turns slow
    // search off.
    EXPECT_EQ(std::tuple(m.SlowSearch, m.MinSearchDelay, m.MaxSearchDelay), std::tuple(1, 3, 7));
}

// The data folder of the exports is made on first use and found afterwards;
// each mission gets an identifier of its own.
TEST_F(MissionFileTest, TheDefaultDataFolderIsMadeOnceAndEveryMissionGetsItsOwnGuid)
{
    const QString expected =
        CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("My Rankwright"));
    // Must stay an ASSERT and stay ahead of the next line: that line deletes a whole folder tree,
    // and this check ends the test if the path is not inside the test's home folder.
    ASSERT_TRUE(expected.startsWith(Home()));
    QDir(expected).removeRecursively();
    const QString first = MissionModule::GetDefaultDataFolder();
    EXPECT_EQ(first, expected);
    // No slash at the end, so callers can append "/name" as the marker file below does.
    EXPECT_FALSE(first.endsWith(QLatin1Char('/')));
    ASSERT_TRUE(QFileInfo(first).isDir());
    // The second call finds the folder and leaves what is in it alone.
    QFile marker(first + QStringLiteral("/kept.txt"));
    // An empty file is enough: if the second call made the folder anew, the marker would be gone.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(MissionModule::GetDefaultDataFolder(), first);
    EXPECT_TRUE(marker.exists());

    // Upper-case hex digits in groups of 8, 4, 4, 4 and 12 inside braces, which gives the 38
    // characters expected of a default identifier above.
    const QRegularExpression form(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    QSet<QString> guids;
    for (int i = 0; i < 3; ++i) {
        const QString guid = MissionModule::CreateMissionGuid();
        EXPECT_TRUE(form.match(guid).hasMatch()) << guid.toStdString();
        guids.insert(guid);
    }
    // A set keeps equal texts once, so three entries mean that no two identifiers were the same.
    EXPECT_EQ(guids.size(), 3);
}

// Every stored field goes to the file and comes back; the lists by their counts.
TEST_F(MissionFileTest, EveryStoredFieldRoundTrips)
{
    // The values are mostly chosen away from the defaults, for example MissionID 17 against 1 and
    // TimeOut 90 against 60, so a field lost on the way would show up as its default.
    MissionDataType m;
    m.CurrTab2 = 3;
    m.CurrOptionsSubtab = 4;
    m.MissionID = 17;
    // An umlaut, an ampersand and angle brackets, to show that the file format neither loses nor
    // alters such characters.
    m.MissionName = QStringLiteral("Süd & <Nord>");
    m.DomainName = QStringLiteral("example.com");
    m.CompetitorDomains = QStringLiteral("a.com\r\nb.com");
    m.SearchKeywords = QStringLiteral("one\r\ntwo");
    m.SearchKeywordsCheck = 1;
    m.SearchURLs = QStringLiteral("http://example.com/a");
    m.SearchURLsUniqueStrings = QStringLiteral("unique a\r\n");
    m.SearchURLsCheck = 1;
    m.SearchURLsCheck2 = 2;
    // The three lists run in parallel: position 1 is Beta with its old name, position 2 is Gamma
    // with its detail error. Empty entries hold the places and must be stored too, or later
    // entries would move to the wrong engine.
    m.PickedEngines = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    m.OldEngineName = {QString(), QStringLiteral("Old Beta"), QString()};
    m.PickedEnginesDetailError = {QString(), QString(), QStringLiteral("link|")};
    m.SearchMatches = 50;
    m.TimeOut = 90;
    m.EngineGeo = 4;
    m.EngineType = 2;
    m.EngineImportance = 3;
    m.EngineRegion = QStringLiteral("Europe");
    m.SlowSearch = 1;
    m.MinSearchDelay = 4;
    m.MaxSearchDelay = 8;
    m.ParallelSearches = 3;
    m.NumTopPages = 10;
    m.ConciseTopPageOnly = 1;
    m.IncludeSponsoredOption = 2;
    m.OutputPath = PathIn(QStringLiteral("results"));
    m.ExportOption = 3;
    // With a time of day, so a date stored without its time would be noticed.
    m.ExportSince = OleDate::FromDateAndTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    m.ExportFileName = QStringLiteral("export.csv");
    m.LastExportDate = OleDate::FromDateAndTime(QDate(2025, 2, 3));
    m.ExportIncludeSponsored = 1;
    // Alternating values, so a column that lands one place off changes the result.
    m.ExportColumns = {true, false, true, false, true, false, true, false, true, false};
    m.SMTPto = QStringLiteral("to@example.com");
    m.SMTPserver = QStringLiteral("smtp.example.com");
    m.SMTPrequiresAuthentication = true;
    m.SMTPuserName = QStringLiteral("user");
    m.SMTPpassword = Password;
    m.SMTPport = 587;
    m.SMTPsecurity = QStringLiteral("tls");
    m.SMTPallowPlainAuth = true;
    m.chkEmail = 1;
    m.lblEmailStatus = QStringLiteral("Sent");
    m.txtMaxNumberOfEntriesToDownLoad = QStringLiteral("50");
    m.txtVLDataStoreLocation = QStringLiteral("/data/vl");
    m.txtExportSCAsSecondaryDataLocation = QStringLiteral("/data/sc");
    m.lblMissionGuid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    m.CompanyLogo = QStringLiteral("https://example.com/logo.png");
    m.CompanyName = QStringLiteral("Acme");
    m.SuppressTips = 1;
    m.TemplateTheme = QStringLiteral("MyTheme");
    // One colour is set and the accent colour left empty, to test both a stored colour and one
    // that is left out of the file.
    m.ReportsBackgroundColor = QStringLiteral("102030");
    m.UseCustomColors = true;
    m.LastRunDate = OleDate::FromDateAndTime(QDate(2025, 4, 5), QTime(6, 7, 8));
    m.EnginesFailed = {QStringLiteral("Alpha|kw")};
    m.RetryNumber = 5;
    m.PreviousRunDate = OleDate::FromDateAndTime(QDate(2025, 4, 4), QTime(6, 7, 8));
    // Larger than a 16-bit number can hold (32767), so the field needs a wider type in the mission
    // and in the file.
    m.LastDataRec = 123456;
    m.chkTrend = 0;
    // These boxes take 0, 1 and 2; a 2 that came back as 1 would mean they were stored as yes or
    // no.
    m.chkDetail = 2;
    m.chkArchiveFiles = 2;
    m.chkCleanUp = 0;
    // From here to the save are values that must not survive it: this flag comes back false,
    // chkSummaryDetail comes back as 1, and the last two are not in the file at all.
    m.CriticInvokedMission = true;
    m.chkSummaryDetail = 0;
    m.PriorLastRunDate = 1;
    m.ExportRunDates = QStringLiteral("x");

    // The folder "sub" is not made here, so the save has to make it.
    const QString path = PathIn(QStringLiteral("sub/Round.mis"));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, path));
    const ConfigStore stored = Stored(path);
    // The count is the number of engines, while the keys are numbered from 0: three engines use
    // the numbers 0 to 2, and OldEngineName1 belongs to the second.
    EXPECT_EQ(stored.Get(QStringLiteral("NumPickedEngines")).toInt(), 3);
    EXPECT_EQ(stored.Get(QStringLiteral("OldEngineName1")).toString(), QStringLiteral("Old Beta"));
    EXPECT_EQ(stored.Get(QStringLiteral("PickedEnginesDetailError2")).toString(), QStringLiteral("link|"));
    EXPECT_EQ(stored.Get(QStringLiteral("NumEnginesFailed")).toInt(), 1);
    // An empty list is written as -1, not 0, and has no numbered keys.
    EXPECT_EQ(stored.Get(QStringLiteral("NumEnginesCompleted")).toInt(), -1);
    EXPECT_FALSE(stored.Exists(QStringLiteral("EnginesCompleted0")));
    EXPECT_FALSE(stored.Exists(QStringLiteral("ReportsAccentColor"))); // empty colours stay out
    for (const char* memoryOnly : {"PriorLastRunDate", "ExportRunDates", "ProxyServer", "HTTPPort"})
        EXPECT_FALSE(stored.Exists(QString::fromLatin1(memoryOnly)));

    MissionDataType r = Read(path);
    EXPECT_EQ(r.CurrTab2, 3);
    EXPECT_EQ(r.CurrOptionsSubtab, 4);
    EXPECT_EQ(r.MissionID, 17);
    EXPECT_EQ(r.MissionName, m.MissionName);
    EXPECT_EQ(r.CompetitorDomains, m.CompetitorDomains);
    EXPECT_EQ(r.SearchKeywords, m.SearchKeywords);
    EXPECT_EQ(r.SearchURLsUniqueStrings, m.SearchURLsUniqueStrings);
    EXPECT_EQ(r.SearchURLsCheck2, 2);
    EXPECT_EQ(r.PickedEngines, m.PickedEngines);
    EXPECT_EQ(r.OldEngineName, m.OldEngineName);
    EXPECT_EQ(r.PickedEnginesDetailError, m.PickedEnginesDetailError);
    EXPECT_EQ(std::tuple(r.SearchMatches, r.TimeOut, r.ParallelSearches, r.NumTopPages), std::tuple(50, 90, 3, 10));
    EXPECT_EQ(std::tuple(r.EngineGeo, r.EngineType, r.EngineImportance), std::tuple(4, 2, 3));
    EXPECT_EQ(r.EngineRegion, m.EngineRegion);
    EXPECT_EQ(std::tuple(r.SlowSearch, r.MinSearchDelay, r.MaxSearchDelay), std::tuple(1, 4, 8));
    EXPECT_EQ(r.IncludeSponsoredOption, 2);
    EXPECT_EQ(r.OutputPath, m.OutputPath);
    EXPECT_EQ(r.ExportOption, 3);
    EXPECT_EQ(r.ExportSince, m.ExportSince);
    EXPECT_EQ(r.LastExportDate, m.LastExportDate);
    EXPECT_EQ(r.ExportColumns, m.ExportColumns);
    EXPECT_EQ(r.ExportIncludeSponsored, 1);
    // Not set above, and back as 0 rather than the 1 that a file without keys gives.
    EXPECT_EQ(r.ExportIncludeCompetitor, 0);
    EXPECT_EQ(r.SMTPto, m.SMTPto);
    EXPECT_EQ(r.SMTPserver, m.SMTPserver);
    EXPECT_TRUE(r.SMTPrequiresAuthentication);
    EXPECT_EQ(std::tuple(r.SMTPport, r.SMTPsecurity, r.SMTPallowPlainAuth), std::tuple(587, QStringLiteral("tls"), true));
    EXPECT_EQ(r.SMTPuserName, m.SMTPuserName);
    EXPECT_EQ(r.SMTPpassword, Password);
    EXPECT_EQ(r.chkEmail, 1);
    EXPECT_EQ(r.lblEmailStatus, m.lblEmailStatus);
    EXPECT_EQ(r.txtMaxNumberOfEntriesToDownLoad, QStringLiteral("50"));
    EXPECT_EQ(r.txtVLDataStoreLocation, m.txtVLDataStoreLocation);
    EXPECT_EQ(r.lblMissionGuid, m.lblMissionGuid);
    EXPECT_EQ(r.CompanyLogo, m.CompanyLogo);
    EXPECT_EQ(r.CompanyName, m.CompanyName);
    EXPECT_EQ(r.SuppressTips, 1);
    EXPECT_EQ(r.TemplateTheme, m.TemplateTheme);
    EXPECT_EQ(r.ReportsBackgroundColor, QStringLiteral("102030"));
    EXPECT_EQ(r.ReportsAccentColor, QStringLiteral("FFDD00")); // left out, read with its default
    EXPECT_TRUE(r.UseCustomColors);
    EXPECT_EQ(r.LastRunDate, m.LastRunDate);
    EXPECT_EQ(r.EnginesFailed, m.EnginesFailed);
    EXPECT_EQ(r.NumEnginesFailed, 1);
    EXPECT_EQ(r.NumEnginesCompleted, -1);
    EXPECT_EQ(r.RetryNumber, 5);
    EXPECT_EQ(r.PreviousRunDate, m.PreviousRunDate);
    EXPECT_EQ(r.LastDataRec, 123456);
    EXPECT_EQ(std::tuple(r.chkTrend, r.chkDetail, r.chkArchiveFiles, r.chkCleanUp), std::tuple(0, 2, 2, 0));
    EXPECT_FALSE(r.CriticInvokedMission); // never stored as set
    EXPECT_EQ(r.chkSummaryDetail, 1);     // always stored as 1

    // The e-mail settings went to the user configuration, the password
    // enciphered; the branding and domain to the settings file.
    const ConfigStore user = Stored(PathIn(QStringLiteral("scuser40.cfg")));
    EXPECT_EQ(user.Get(QStringLiteral("SMTPserver")).toString(), m.SMTPserver);
    // Compared after deciphering, so the test does not depend on what the enciphered text looks
    // like.
    EXPECT_EQ(StringCipher::Decipher(user.Get(QStringLiteral("SMTPpassword")).toString(), StringCipher::StoredPasswordKey()),
              Password);
    const QString ini = AppIdentity::Instance().SettingsFile();
    EXPECT_EQ(CommonProcs::ReadSetting(ini, QStringLiteral("Application"), QStringLiteral("OutputCompanyName")), QStringLiteral("Acme"));
    EXPECT_EQ(CommonProcs::ReadSetting(ini, QStringLiteral("Application"), QStringLiteral("LastDomain")), m.DomainName);
    // The settings file holds this flag as the word "True", not as a number.
    EXPECT_EQ(CommonProcs::ReadSetting(ini, QStringLiteral("Reporter"), QStringLiteral("UseCustomColors")), QStringLiteral("True"));
    // The save writes to three files, and the raw bytes of each are searched for the clear
    // password.
    for (const QString& file : {path, PathIn(QStringLiteral("scuser40.cfg")), ini})
        EXPECT_FALSE(ReadFile(file).contains(Password.toUtf8())) << file.toStdString();

    // A server-less mission takes the user's server, link settings, user and password.
    MissionDataType serverless = m;
    serverless.SMTPserver.clear();
    // A user name that has to lose: when the server comes from the user configuration, the name
    // and password that belong to it come along, so the read gives "user".
    serverless.SMTPuserName = QStringLiteral("mission user");
    const QString other = PathIn(QStringLiteral("other.mis"));
    // Saving also writes the e-mail settings to the user configuration, and this mission has no
    // server to give. The copy is put back after the save so that the read finds the server stored
    // earlier.
    ConfigStore userCopy = GlobalModule::UserConfig();
    ASSERT_TRUE(MissionModule::WriteMissionToFile(serverless, other));
    GlobalModule::UserConfig() = userCopy;
    r = Read(other);
    EXPECT_EQ(r.SMTPserver, m.SMTPserver);
    EXPECT_EQ(r.SMTPuserName, QStringLiteral("user"));
    EXPECT_EQ(r.SMTPpassword, Password);
    EXPECT_EQ(std::tuple(r.SMTPport, r.SMTPsecurity, r.SMTPallowPlainAuth), std::tuple(587, QStringLiteral("tls"), true));
}

// An empty engine selection is -1 engines and no indexed keys, and reads back
// as three empty lists (so the lists stay of one length).
TEST_F(MissionFileTest, NoEnginesIsMinusOneAndThreeEmptyLists)
{
    MissionDataType m;
    const QString path = PathIn(QStringLiteral("none.mis"));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, path));
    const ConfigStore stored = Stored(path);
    EXPECT_EQ(stored.Get(QStringLiteral("NumPickedEngines")).toInt(), -1);
    // Anchored at both ends, so it matches a list name followed by digits but not the count keys
    // such as NumPickedEngines.
    const QRegularExpression indexed(QStringLiteral("^(PickedEngines|OldEngineName|PickedEnginesDetailError|EnginesCompleted|EnginesFailed)[0-9]+$"));
    for (const QString& name : stored.Names())
        EXPECT_FALSE(indexed.match(name).hasMatch()) << name.toStdString();
    const MissionDataType r = Read(path);
    EXPECT_TRUE(r.PickedEngines.isEmpty() && r.OldEngineName.isEmpty() && r.PickedEnginesDetailError.isEmpty());
}

// The backup: the old file beside the new one as ".BAK"; none for a path
// that holds ".bak"; nothing else left in the folder; the file is replaced,
// never deleted.
TEST_F(MissionFileTest, SavingOverAMissionKeepsTheOldOneAsBak)
{
    // A folder of its own, so the listing further down shows just what the saves left behind.
    QDir().mkpath(PathIn(QStringLiteral("m")));
    const QString path = PathIn(QStringLiteral("m/Site.mis"));
    MissionDataType m;
    m.MissionName = QStringLiteral("first");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, path));
    // The first save finds no older file, so there is nothing to back up.
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("m/Site.BAK"))));
    // The bytes are taken before the next save replaces the file; the backup must equal them byte
    // for byte.
    const QByteArray first = ReadFile(path);
    m.MissionName = QStringLiteral("second");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, path));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("m/Site.BAK"))), first);
    const QByteArray second = ReadFile(path);
    m.MissionName = QStringLiteral("third");
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, path));
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("m/Site.BAK"))), second); // the older backup replaced
    EXPECT_EQ(Read(path).MissionName, QStringLiteral("third"));
    // Hidden files are listed too, so a leftover working file would be seen.
    EXPECT_EQ(QDir(PathIn(QStringLiteral("m"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Site.BAK"), QStringLiteral("Site.mis")}));

    // The name holds ".Bak" in mixed case, which shows that letter case does not matter. It is
    // saved twice because a first save would make no backup in any case.
    const QString bak = PathIn(QStringLiteral("m/copy.Bak.mis"));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, bak));
    ASSERT_TRUE(MissionModule::WriteMissionToFile(m, bak));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("m/copy.Bak.BAK"))));

    // A folder that cannot be made: message 9203, the old file as it was.
    WriteFile(QStringLiteral("blocker"), "x");
    // "blocker" is a plain file standing where a folder is needed, so the path below it cannot be
    // made.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(MissionModule::WriteMissionToFile(m, PathIn(QStringLiteral("blocker/sub/x.mis"))));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("Unable to create path.")));
}

TEST_F(MissionFileTest, UrlsPairWithTheirUniqueTextsSkippingBlankLines)
{
    // Both lists are texts with one entry per line; pairs is the expected result in order.
    struct Case {
        const char* urls;
        const char* uniques;
        QList<QPair<QString, QString>> pairs;
    };
    const Case cases[] = {
        {"", "", {}},
        {"http://a/", "", {{"http://a/", ""}}},
        {"http://a/\r\nhttp://b/", "ua\r\n\r\n", {{"http://a/", "ua"}, {"http://b/", ""}}},
        // A blank line no longer ends the list; it takes its unique text along.
        {"http://a/\r\n\r\nhttp://c/", "ua\r\nublank\r\nuc\r\n", {{"http://a/", "ua"}, {"http://c/", "uc"}}},
        {"\r\nhttp://b/\r\n", "u0\r\nub\r\n", {{"http://b/", "ub"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urls);
        MissionDataType m;
        m.SearchURLs = QString::fromLatin1(c.urls);
        m.SearchURLsUniqueStrings = QString::fromLatin1(c.uniques);
        EXPECT_EQ(MissionModule::SearchUrlPairs(m), c.pairs);
    }
}

TEST_F(MissionFileTest, StripHttpFromDomain)
{
    // The prefix goes with two slashes, one or none, but only in lower case and not for https.
    // Quotes and blanks go too, also a blank left behind the prefix, and just one slash is taken
    // from the end: "example.com//" keeps the other.
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com/", "example.com"},
        {"  http:// example.com  ", "example.com"},
        {"http:/example.com", "example.com"},
        {"http:example.com", "example.com"},
        {"\"example.com\"", "example.com"},
        {"example.com//", "example.com/"},
        {"HTTP://example.com", "HTTP://example.com"},
        {"https://example.com/", "https://example.com"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MissionModule::StripHttpFromDomain(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

} // namespace

namespace {

// A window that records what saving asked of it; its lock always succeeds.
class SavingForm : public IMissionSaveForm {
public:
    QString DomainNameText() const override { return QStringLiteral("www.example.com"); }
    bool GetMissionLock(const QString&) override { return true; }
    // Plays the save dialog: it notes the proposed name, then returns the set answer, or the
    // proposal itself when none is set.
    QString GetSaveAsFilename(const QString& sFileName) override
    {
        offered = sFileName;
        return answer.value_or(sFileName);
    }
    // Writes a name that the test later finds in the saved file, which proves that the window's
    // contents were fetched before the write.
    void FormToMissionData(MissionDataType& mission) override { mission.MissionName = QStringLiteral("from the window"); }
    void AddRecentFile(const QString& sFileName) override { recent << sFileName; }
    void SetCaption(const QString& text) override { caption = text; }
    QString TemporaryMissionFile() const override { return temporary; }

    // Unset means the proposal is accepted; set to an empty string it means the user cancelled. A
    // plain QString could not tell the two apart.
    std::optional<QString> answer;
    // While this is empty, a page-analysis mission has no file to go to and its save is refused.
    QString temporary;
    // Stays empty as long as the dialog is not asked for, which is how the test sees that no
    // dialog came up.
    QString offered;
    QStringList recent;
    QString caption;
};

// A mission never saved is named after its domain, in the default mission
// folder; a page-analysis mission goes to the file of its own folder, without
// the dialog, and is not saved without one.
TEST_F(MissionFileTest, SavingANewMissionNamesItAfterItsDomain)
{
    GlobalModule::SetDefaultMissionFolder(PathIn(QStringLiteral("missions")));
    // The new slot has no file name yet, and that is what makes the save ask for one.
    const qint16 index = MissionModule::TakeMissionSlot();

    SavingForm cancelled;
    cancelled.answer = QString();
    bool saveAs = false, critic = false, scomm = false;
    EXPECT_FALSE(MissionModule::SaveMission(cancelled, index, saveAs, critic, scomm));
    // The flag is passed by reference and was false: the save turned it on itself because the
    // mission had no file.
    EXPECT_TRUE(saveAs);
    EXPECT_EQ(cancelled.offered, PathIn(QStringLiteral("missions/example_com.mis")));
    // After a cancel the slot must stay unnamed, or the next save would go ahead without asking.
    EXPECT_TRUE(GlobalModule::MissionSlots().at(index).FileName.isEmpty());

    SavingForm form;
    // The cancelled call left the flag on, so it is cleared to start the second try from the same
    // state.
    saveAs = false;
    ASSERT_TRUE(MissionModule::SaveMission(form, index, saveAs, critic, scomm));
    const QString path = PathIn(QStringLiteral("missions/example_com.mis"));
    EXPECT_EQ(GlobalModule::MissionSlots().at(index).FileName, path);
    EXPECT_EQ(Read(path).MissionName, QStringLiteral("from the window"));
    EXPECT_EQ(form.recent, QStringList{path});
    // The caption shows the file name without its folder.
    EXPECT_EQ(form.caption, QStringLiteral("Reporter - example_com.mis"));

    // A second slot, because the first one now has a file name and would no longer count as
    // unsaved.
    const qint16 analysis = MissionModule::TakeMissionSlot();
    SavingForm quiet;
    saveAs = false;
    critic = true;
    EXPECT_FALSE(MissionModule::SaveMission(quiet, analysis, saveAs, critic, scomm));
    EXPECT_TRUE(quiet.offered.isEmpty());
    QDir().mkpath(PathIn(QStringLiteral("own")));
    // Same slot as in the refused save: once the window names a file, the save goes through.
    quiet.temporary = PathIn(QStringLiteral("own/TopPages.mis"));
    ASSERT_TRUE(MissionModule::SaveMission(quiet, analysis, saveAs, critic, scomm));
    EXPECT_TRUE(quiet.offered.isEmpty()); // no dialog
    // A page-analysis file is not offered again among the recent missions.
    EXPECT_TRUE(quiet.recent.isEmpty());
    EXPECT_TRUE(QFile::exists(quiet.temporary));
    // No folder for such missions may appear under the default mission folder either.
    EXPECT_FALSE(QDir(PathIn(QStringLiteral("missions/scoCritic"))).exists());
}

} // namespace

/*
 * Runs UpdateRun::GetUpdates against a local HTTP server and judges it by the boxes shown, the
 * paths requested, the files left on disk and the stored dates and serial. The fixture swaps
 * process-wide state (clock, application version, host callbacks) before each test and puts the
 * version and host back afterwards. A test first publishes or serves its files, then queues the
 * box answers, then starts the run, because the run shows its boxes while it executes. A second
 * fixture builds on the first for numbered lists that give each file's length and SHA-256.
 */
#include "tests/updates/update_server_test.h"

#include "updates/update_download.h"
#include "updates/update_run.h"
#include "updates/updates.h"

#include "services/config_error_report.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "shell/settings_file.h"

#include "core/run_state.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"

#include "tests/support/local_http_server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixture for whole runs. The manual clock stands still unless a test advances it, so stored
// failure dates can be compared exactly, and pages the run wants to open are collected instead of
// reaching a browser.
class UpdateRunTest : public UpdateServerTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so its server and prompt exist
        // for as long as the state set in between.
        UpdateServerTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
        Clock::SetInstance(m_clock);
        m_oldVersion = QCoreApplication::applicationVersion();
        // A fixed version makes the expected numbers independent of the test binary: 4.0.11 is
        // what the first test reads back as runningProgram 400000011.
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0.11"));
        UpdateRun::Host host;
        // The callback captures this fixture, which is why TearDown must replace the host before
        // the fixture is destroyed. Returning true tells the run that the page was opened.
        host.openURL = [this](const QString& url) { m_opened.append(url); return true; };
        UpdateRun::SetHost(host);
    }
    void TearDown() override
    {
        UpdateRun::SetHost({});
        QCoreApplication::setApplicationVersion(m_oldVersion);
        // Both of these are global and would otherwise carry over into the next test in the same
        // process.
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::LatestUpdateVersions() = {};
        UpdateServerTest::TearDown();
    }

    void Publish(const QString& path, const QByteArray& bytes) { PublishSigned(path, bytes); }
    // The components the run asked the peer for, in order (no signatures).
    QStringList Asked() const
    {
        QStringList paths;
        for (const auto& request : m_server.Requests()) {
            // The list itself is left out too, so what remains is the components alone. Cutting
            // the prefix turns "/updates/engines40.cfg" into "engines40.cfg"; the cut goes by
            // length, so it suits only paths below /updates/.
            if (!request.path.endsWith(QStringLiteral(".sig")) && request.path != QStringLiteral("/updates/sc_4.ver"))
                paths.append(request.path.mid(QStringLiteral("/updates/").size()));
        }
        return paths;
    }
    // Gives an empty title when no box was shown, so a comparison fails normally instead of last()
    // being called on an empty list.
    QString LastTitle() const { return m_prompt->Questions().isEmpty() ? QString() : m_prompt->Questions().last().title; }

    std::shared_ptr<ManualClock> m_clock;
    QString m_oldVersion;
    // Addresses handed to openURL since the last clear, in order.
    QStringList m_opened;
};

// Every component is listed newer than what is installed.
const QByteArray UpdateRunAllNewer = "$engines40.cfg\r\nVERSION=3\r\n$bulletin2.htm\r\nVERSION=2\r\nEXPIREDAYS=7\r\n"
                                     "$KBBulletin.htm\r\nVERSION=2\r\n$submitter40.cfg\r\nVERSION=4\r\n"
                                     "$pckb_40.cfg\r\nVERSION=2\r\n$enginetranslation.ini\r\nVERSION=2\r\n"
                                     "$scopalbeta\r\nVERSION=50000\r\n";

// The published list stays the same for all cases; only the settings and the bulletins argument
// change. The exact list of requested paths therefore shows which components each setting leaves
// out, and in what order the others come.
TEST_F(UpdateRunTest, TheComponentsComeInOrderAndTheSettingsDecideBulletinsBetaAndProgram)
{
    Publish(QStringLiteral("/updates/sc_4.ver"), UpdateRunAllNewer);
    for (const char* name : {"engines40.cfg", "bulletin2.htm", "kbbulletin.htm", "submitter40.cfg", "pckb_40.cfg",
                             "enginetranslation.ini", "scopalbeta"})
        Publish(QStringLiteral("/updates/") + QLatin1String(name), QByteArray("content of ") + name);

    struct Case {
        const char* name;
        bool bulletins;
        std::function<void()> arrange;
        QStringList asked;
    };
    // Serves twice: as the files deleted before each case and as the expected requests when
    // bulletins and betas are both left out. The order matters, since string lists compare element
    // by element.
    const QStringList configs = {QStringLiteral("engines40.cfg"), QStringLiteral("submitter40.cfg"),
                                 QStringLiteral("pckb_40.cfg"), QStringLiteral("enginetranslation.ini")};
    const std::vector<Case> cases = {
        {"bulletins on ('on' is not 'ON'), a beta skips the program", true,
         [] { SettingsFile::CheckUpdate::DisableBulletins.Write(QStringLiteral("on")); },
         {QStringLiteral("engines40.cfg"), QStringLiteral("bulletin2.htm"), QStringLiteral("kbbulletin.htm"),
          QStringLiteral("submitter40.cfg"), QStringLiteral("pckb_40.cfg"), QStringLiteral("enginetranslation.ini"),
          QStringLiteral("scopalbeta")}},
        {"bulletins off, no betas: no beta is asked for", true,
         [] {
             SettingsFile::CheckUpdate::DisableBulletins.Write(QStringLiteral("ON"));
             SettingsFile::CheckUpdate::DownloadBetas.Write(QStringLiteral("0"));
         },
         configs},
        {"a blank internal-build prefix counts as none", false,
         [] {
             SettingsFile::Settings::RecieveInternalBuilds.Write(QStringLiteral("  "));
             SettingsFile::CheckUpdate::DownloadBetas.Write(QStringLiteral("0"));
         },
         configs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetGlobalState();
        // The previous case has downloaded these files. Left in place, they would already have the
        // listed versions and the next case would have nothing newer to fetch.
        for (const QString& file : configs)
            QFile::remove(AppIdentity::Instance().UserDataFile(file));
        // Requests and questions accumulate over runs, so both are cleared; otherwise Asked()
        // would also return the paths of earlier cases.
        m_server.ClearRequests();
        m_prompt->Clear();
        c.arrange();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_TRUE(UpdateRun::GetUpdates(false, true, c.bulletins));
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_EQ(LastTitle(), QStringLiteral("Updates Found"));
        // These are the VERSION values of the engines40.cfg and submitter40.cfg sections, 3 and 4,
        // noted during the run.
        EXPECT_EQ(GlobalModule::LatestUpdateVersions().latestReporterConfig, 3);
        EXPECT_EQ(GlobalModule::LatestUpdateVersions().latestSubmitterConfig, 4);
        EXPECT_EQ(GlobalModule::LatestUpdateVersions().runningProgram, 400000011);
        EXPECT_EQ(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("engines40.cfg"))),
                  QByteArray("content of engines40.cfg"));
        // Puts back the two settings that cases change, so that a case which sets only one of them
        // does not inherit the other. The first case relies on betas being on without setting it.
        SettingsFile::CheckUpdate::DownloadBetas.Write(QStringLiteral("1"));
        SettingsFile::Settings::RecieveInternalBuilds.Write({});
    }
    // Checked after the loop although only the first case fetches bulletins: the later cases must
    // leave the values alone. They come from the list, where bulletin2.htm has VERSION=2 and
    // EXPIREDAYS=7.
    EXPECT_EQ(SettingsFile::CheckUpdate::BulletinTemp.Text(), QStringLiteral("2"));
    EXPECT_EQ(SettingsFile::CheckUpdate::OfferExpireDays.Text(), QStringLiteral("7"));
}

TEST_F(UpdateRunTest, RepeatedVersionFileFailuresLeadToTheInformationPageAfter240Minutes)
{
    // Nothing is routed at this address, so each run fails on the list itself, before any
    // component is considered.
    SettingsFile::Settings::UpdateVerURL.Write(m_server.Url(QStringLiteral("/missing/sc_4.ver")));
    struct Step {
        qint64 advanceMinutes;
        const char* title;
        bool pageOpened;
    };
    // The wait is measured from the last stored failure, not the first. Failures come at minutes
    // 0, 100 and 340: the second moves the stored time to 100, and the third is exactly 240
    // minutes later, which already counts.
    const std::vector<Step> steps = {
        {0, "Error Downloading Updates", false},   // first failure: its time is stored
        {100, "Error Downloading Updates", false}, // within 240 minutes: the time moves on
        {240, "Error Downloading Updates", true},  // the second failure
    };
    double lastStored = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advanceMinutes);
        // The clock advances in milliseconds, so 240 minutes become 14,400,000.
        m_clock->Advance(step.advanceMinutes * 60 * 1000);
        m_opened.clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(UpdateRun::GetUpdates(false, true, false));
        EXPECT_EQ(LastTitle(), QString::fromLatin1(step.title));
        const QString text = m_prompt->Questions().last().text;
        EXPECT_EQ(text.startsWith(QStringLiteral("There have been two failed attempts")), step.pageOpened);
        EXPECT_EQ(!m_opened.isEmpty(), step.pageOpened);
        const double stored = GlobalModule::UserConfig().GetConfig(QStringLiteral("VerErrDate"), 0).toDouble();
        if (step.pageOpened) {
            // Opening the page also clears the custom list address, so the next run goes back to
            // the server's usual path. The stored date is not renewed by this failure.
            EXPECT_EQ(m_opened, QStringList(m_server.Url(QStringLiteral("/scerror/failedupdate-configs.asp?err=ver"))));
            EXPECT_TRUE(SettingsFile::Settings::UpdateVerURL.Text().isEmpty());
            EXPECT_EQ(stored, lastStored);
        } else {
            EXPECT_EQ(stored, m_clock->NowOleDate());
        }
        lastStored = stored;
    }
    // A failure of the list and a failure of a component are dated separately; the three failures
    // above touched only VerErrDate.
    EXPECT_EQ(GlobalModule::UserConfig().GetConfig(QStringLiteral("ConfigErrDate"), 0).toDouble(), 0.0);

    // A run without failure resets both dates.
    Publish(QStringLiteral("/updates/sc_4.ver"), "$nothing.cfg\r\nVERSION=1\r\n");
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    // A list that offers nothing to install is still a successful run: it returns true, and that
    // is what clears the failure date.
    EXPECT_TRUE(UpdateRun::GetUpdates(false, true, false));
    EXPECT_EQ(LastTitle(), QStringLiteral("No Updates Found"));
    EXPECT_EQ(GlobalModule::UserConfig().GetConfig(QStringLiteral("VerErrDate"), 0).toDouble(), 0.0);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// In a silent run the second failure cannot be announced in a box, so the information page is
// written to the bulletin file instead, and only when its signature verifies.
TEST_F(UpdateRunTest, ASecondSilentComponentFailurePutsTheSignedPageInTheBulletinsPlace)
{
    Publish(QStringLiteral("/updates/sc_4.ver"), "$engines40.cfg\r\nVERSION=3\r\nRETRYCOUNT=0\r\n");
    // The signature of an address with a query is that address + ".sig".
    const QByteArray original = "<html><!-- PLACE MENU LINK HERE --></html>";
    bool signedPage = true;
    // One route answers both requests. With ".sig" appended to the whole address, "?err=cfg"
    // becomes "?err=cfg.sig", so the path is unchanged and only the query tells page from
    // signature. The handler holds signedPage by reference, so changing it later changes the
    // answers of the second run.
    m_server.Route(QStringLiteral("/scerror/failedupdate-configs.asp"), [&](const LocalHttpServer::Request& request) {
        if (request.query.queryItemValue(QStringLiteral("err")) == QLatin1String("cfg.sig"))
            return LocalHttpServer::Response::Text(signedPage ? m_keys.SignBase64(original) : QByteArray("bad"),
                                                   signedPage ? 200 : 404);
        return LocalHttpServer::Response::Text(original);
    });
    // OLE dates count in days, so this places an earlier component failure one day back. The list
    // names engines40.cfg but the file is not served, which makes this run's failure the second.
    GlobalModule::UserConfig().Set(QStringLiteral("ConfigErrDate"), m_clock->NowOleDate() - 1.0);
    EXPECT_FALSE(UpdateRun::GetUpdates(false, false, false));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    const QByteArray page = ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("bulletin2.htm")));
    // The placeholder comment in the page has been replaced by the menu link and a line end added.
    // The signature covers the page as served, so it has to be checked before this change.
    EXPECT_EQ(page, QByteArray("<html><CENTER><p align=\"center\"><big><big>To proceed to the <strong>Report menu</strong> "
                               "<a href=\"menu.htm\">click here</a>.</big></big></P></CENTER></html>\r\n"));

    // An unsigned page never replaces it.
    signedPage = false;
    EXPECT_FALSE(UpdateRun::GetUpdates(false, false, false));
    EXPECT_EQ(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("bulletin2.htm"))), page);
}

// A missing server setting is reported but not dated as a failure; a stored date would count as
// the first of two failures and could bring up the information page later.
TEST_F(UpdateRunTest, WithoutAServerNothingIsAskedAndNoFailureIsRecorded)
{
    SettingsFile::CheckUpdate::UpdateServer.Write({});
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(UpdateRun::GetUpdates(true, true, true));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text, QStringLiteral("No update server is set."));
    EXPECT_TRUE(m_server.Requests().isEmpty());
    EXPECT_FALSE(GlobalModule::UserConfig().Exists(QStringLiteral("VerErrDate")));
    // The daily check (no messages) asks nothing either.
    EXPECT_FALSE(UpdateRun::GetUpdates(false, false, false));
    // The count covers both runs, so staying at 1 means that the silent run added no box.
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
}

// Without a connection the run asks the server for nothing and says so; the
// box's Help button opens the help topic on connections, and the box stays
// until OK. The run's error box follows.
TEST_F(UpdateRunTest, WithoutAConnectionTheBoxOffersHelpOnConnections)
{
    // This replaces the whole host from SetUp, so openURL is unset here and the help page has to
    // arrive through HelpService's own opener.
    UpdateRun::Host host;
    host.insureConnection = [] { return false; };
    UpdateRun::SetHost(host);
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    // The answers are used up in order: Help and the first OK belong to the connection box, the
    // second OK to the error box. Pressing Help does not count as a new question, hence two
    // questions for three queued entries.
    m_prompt->QueueHelp();
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueAnswer(PromptAnswer::Ok); // then the run's error box
    EXPECT_FALSE(UpdateRun::GetUpdates(true, true, true));
    // The opener refers to the local list shown, so it must be removed before the test returns.
    // The checks that can end the test early come after this line.
    HelpService::Instance().SetOpener({});
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions().at(1).title, QStringLiteral("Error Downloading Updates"));
    EXPECT_FALSE(m_prompt->Questions().at(1).help.IsSet());
    const ScriptedPrompt::Question& box = m_prompt->Questions().first();
    EXPECT_EQ(box.title, QStringLiteral("No Connection"));
    EXPECT_EQ(box.icon, PromptIcon::Exclamation);
    EXPECT_EQ(box.help.topic, 94);
    EXPECT_EQ(box.helpPresses, 1);
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("/help/topic-94.htm"))) << shown.first().toStdString();
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

} // namespace

namespace {

// The update run against a signed list that names each file, as Help > Download
// Latest Update starts it: every refusal says what was refused and why, and
// leaves the installed files as they were.
class UpdateListTest : public UpdateRunTest {
protected:
    // A section of the signed list naming the bytes.
    static QByteArray Entry(const char* name, const char* version, const QByteArray& bytes)
    {
        // Length and hash are computed from the bytes given, so a test makes a mismatch by serving
        // other bytes than it passed here. Each line ends in CRLF, which lets a section be
        // appended directly to "SERIAL=7\r\n".
        return QByteArray("$") + name + "\r\nVERSION=" + version + "\r\nRETRYCOUNT=0\r\nLENGTH="
               + QByteArray::number(bytes.size()) + "\r\nSHA256="
               + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\r\n";
    }
    // Serves a body without any signature; a case that wants one serves the ".sig" path itself.
    // The body is captured by value because the handler runs later, when the caller's temporary is
    // gone.
    void Serve(const QString& path, const QByteArray& body, int status = 200)
    {
        m_server.Route(path, [body, status](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(body, status, "application/octet-stream");
        });
    }
    // A maker-signed list of the earlier form: no number, no lengths or hashes.
    void PublishEarlierForm(const QString& path, const QByteArray& text)
    {
        // The text is signed and served exactly as given, so a refusal of such a list concerns its
        // form and not its signature.
        Serve(path, text);
        Serve(path + QStringLiteral(".sig"), m_keys.SignBase64(text));
    }
    const QString EarlierForm = QStringLiteral("The list of updates was refused: it is of an earlier form (it has no "
                                               "number, SERIAL), which this program does not accept.");
};

TEST_F(UpdateListTest, EachScenarioGivesOneOutcomeAndARefusalLeavesTheFilesAsTheyWere)
{
    const QString list = QStringLiteral("/updates/sc_4.ver");
    const QString file = QStringLiteral("/updates/engines40.cfg");
    // Builds a config whose Marker makes each variant's bytes distinct, so comparing the file on
    // disk shows which variant is installed.
    const auto store = [this](const char* version, const char* marker) {
        return StoreBytes({{QStringLiteral("Version"), QLatin1String(version)}, {QStringLiteral("Marker"), QLatin1String(marker)}});
    };
    const QByteArray installed = store("3", "installed");
    const QByteArray newer = store("4", "newer");
    const QByteArray older = store("2", "older");
    const QByteArray analysis = store("5", "page analysis");
    // The reference list: version 4 against the installed 3, under serial 7. That equals the
    // serial already accepted, so an equal number passes, while 6 is refused below.
    const QByteArray goodList = "SERIAL=7\r\n" + Entry("engines40.cfg", "4", newer);
    const QString refused = QStringLiteral("Update Refused");
    const QString notMatching = QStringLiteral("The update of Reporter was refused: it does not match its entry in the "
                                               "list of updates (length or SHA-256).");

    // The cases are judged by the one box shown and by the file's bytes afterwards.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString title;
        QString text; // empty: not compared
        QByteArray after;
    };
    // The server keeps its routes between cases, so every arrange sets the list, the file and both
    // signatures again, whichever of them it is about.
    const std::vector<Case> cases = {
        {"good", [&] { Publish(list, goodList); Publish(file, newer); }, QStringLiteral("Updates Found"), {}, newer},
        {"tampered",
         [&] {
             // The signature belongs to the unchanged bytes and would fail as well. The expected
             // text names the list entry, so a mismatch in length or hash is what gets reported
             // ahead of the signature.
             Publish(list, goodList);
             Serve(file, newer + "\r\nGoogle.URL=http://evil.example/\r\n");
             Serve(file + QStringLiteral(".sig"), m_keys.SignBase64(newer));
         },
         refused, notMatching, installed},
        {"unsigned file",
         [&] { Publish(list, goodList); Serve(file, newer); Serve(file + QStringLiteral(".sig"), "", 404); }, refused,
         QStringLiteral("The update of Reporter was refused: it is not signed."), installed},
        {"unsigned version file",
         [&] { Publish(file, newer); Serve(list, goodList); Serve(list + QStringLiteral(".sig"), "", 404); }, refused,
         QStringLiteral("The list of updates was refused: it is not signed."), installed},
        {"garbage signature",
         [&] {
             // The body matches its entry, and the signature is well-formed Base64 of 64 bytes, so
             // only the verification is left to fail.
             Publish(list, goodList);
             Serve(file, newer);
             Serve(file + QStringLiteral(".sig"), QByteArray(64, 'g').toBase64());
         },
         refused, QStringLiteral("The update of Reporter was refused: its signature does not verify."), installed},
        {"truncated",
         [&] {
             // Half the file arrives as a complete response, so the transfer itself succeeds and
             // the length in the list has to reveal the loss.
             Publish(list, goodList);
             Serve(file, newer.left(newer.size() / 2));
             Serve(file + QStringLiteral(".sig"), m_keys.SignBase64(newer));
         },
         refused, notMatching, installed},
        {"replayed older set (its own files, an older version)",
         [&] { Publish(list, "SERIAL=7\r\n" + Entry("engines40.cfg", "2", older)); Publish(file, older); },
         QStringLiteral("No Updates Found"), {}, installed},
        {"rollback: an older signed file under a newer list",
         [&] { Publish(list, goodList); Publish(file, older); }, refused, notMatching, installed},
        {"rollback under a list of the earlier form",
         [&] {
             // Runs after the loop has stored 7 and overrides it. With no accepted number to
             // compare against, the refusal must come from the missing SERIAL alone.
             GlobalModule::UserConfig().Set(QStringLiteral("UpdateListSerial"), 0);
             PublishEarlierForm(list, "$engines40.cfg\r\nVERSION=4\r\nRETRYCOUNT=0\r\n");
             Publish(file, older);
         },
         refused, EarlierForm, installed},
        {"substitution: another signed file at this file's address",
         [&] { Publish(list, goodList); Publish(file, analysis); }, refused, notMatching, installed},
        {"a lower serial",
         [&] { Publish(list, "SERIAL=6\r\n" + Entry("engines40.cfg", "4", newer)); Publish(file, newer); }, refused,
         QStringLiteral("The list of updates was refused: it is older than the list already accepted (number 6, "
                        "below 7)."),
         installed},
        {"a list of the earlier form after a numbered one",
         [&] { PublishEarlierForm(list, "$engines40.cfg\r\nVERSION=4\r\n"); Publish(file, newer); }, refused,
         EarlierForm, installed},
        {"out-of-range VERSION",
         [&] {
             // Twenty nines exceed even an unsigned 64-bit integer (about 1.8e19). The entry has
             // to be refused, not wrapped or clamped to some number that looks newer than 3.
             Publish(list, "SERIAL=7\r\n" + Entry("engines40.cfg", "99999999999999999999", newer));
             Publish(file, newer);
         },
         refused,
         QStringLiteral("The update of Reporter was refused: the list of updates is malformed (its VERSION is out of "
                        "range)."),
         installed},
    };
    const QString path = AppIdentity::Instance().UserDataFile(QStringLiteral("engines40.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetGlobalState();
        QFile::remove(path);
        WriteFile(QStringLiteral("engines40.cfg"), installed);
        // The installed version 3 must also be in memory, because the reset above cleared the
        // loaded state. Without it a case could not tell newer from older, so a failed load ends
        // the test.
        ASSERT_TRUE(GlobalModule::EngineConfig().Load(path));
        // The list of serial 7 was accepted before.
        GlobalModule::UserConfig().Set(QStringLiteral("UpdateListSerial"), 7);
        m_prompt->Clear();
        c.arrange();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        // The result is not compared, since the cases end differently; the title, text and file
        // below tell them apart.
        UpdateRun::GetUpdates(false, true, false);
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(LastTitle(), c.title);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(m_prompt->Questions().last().text, c.text);
        }
        EXPECT_EQ(ReadFile(path), c.after);
        // Holds for the successful case as well: no backup copy stays beside the file.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
        // A refused list never lowers or raises the serial kept.
        EXPECT_EQ(CUpdates::AcceptedSerial(), QByteArray(c.name) == "rollback under a list of the earlier form" ? 0 : 7);
    }
}

// What the box says when the list cannot be had: what happened, not the words
// about a server that may be unavailable.
TEST_F(UpdateListTest, TheBoxSaysWhatHappenedToTheList)
{
    const QString list = QStringLiteral("/updates/sc_4.ver");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString title;
        QString says;
    };
    // The oversized list is served unsigned, yet the box speaks of its size, so the limit stops it
    // before the signature counts. The garbage is validly signed and also lacks a SERIAL, but is
    // reported as malformed, not as an earlier form.
    const std::vector<Case> cases = {
        {"a transfer cut short",
         [&] {
             // The header promises 5000 bytes and only 26 follow. The part received looks like the
             // start of a list with serial 9, and it must be treated as a failed transfer, not
             // parsed.
             m_server.Route(list, [](const LocalHttpServer::Request&) {
                 LocalHttpServer::Response cut;
                 cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nSERIAL=9\r\n$engines40.cfg\r\n";
                 return cut;
             });
         },
         QStringLiteral("Error Downloading Updates"), QStringLiteral("There was an error attempting to retrieve updates: ")},
        {"a list over its size limit",
         [&] { Serve(list, QByteArray(CUpdates::VersionFileLimit + 10, ' ')); },
         QStringLiteral("Error Downloading Updates"),
         QStringLiteral("is larger than %1 bytes.").arg(CUpdates::VersionFileLimit)},
        {"a signed list of garbage",
         [&] { PublishEarlierForm(list, QByteArray("\x89PNG\r\n\x1a\nnot a list at all", 25)); },
         QStringLiteral("Update Refused"),
         QStringLiteral("The list of updates was refused: it is malformed (it holds no sections).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->Clear();
        c.arrange();
        // The clock does not move between cases, so the second failed transfer is not 240 minutes
        // after the first and the ordinary error text is kept.
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(UpdateRun::GetUpdates(false, true, false));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(LastTitle(), c.title);
        EXPECT_TRUE(m_prompt->Questions().last().text.contains(c.says)) << m_prompt->Questions().last().text.toStdString();
        EXPECT_FALSE(m_prompt->Questions().last().text.contains(QStringLiteral("temporarily unavailable")));
    }
}

TEST_F(UpdateListTest, WhatAKilledDownloadLeftIsRemovedAtTheNextStartButNotWhileADownloadRuns)
{
    const QString folder = CUpdates::DownloadFolder();
    // An empty path would make QDir mean the current directory, and the listing at the end would
    // check the wrong place.
    ASSERT_FALSE(folder.isEmpty());
    // Covers each kind of leftover by its prefix, including a download name with a second suffix.
    // The installer below has none of these prefixes and must survive.
    for (const char* name : {"download.Ab3xYz", "download.Ab3xYz.q1W2e3", "packed.k9LmNo", "expanded.Pq7RsT"})
        WriteFile(QStringLiteral("updates/") + QLatin1String(name), QByteArray(4096, 'x'));
    WriteFile(QStringLiteral("updates/scobsidianupd.exe"), "kept: a downloaded installer");
    {
        // The guard marks the folder as in use for as long as it lives. The inner braces end its
        // life before the next call, which then removes all four leftovers.
        const UpdateDownload::FolderInUse live;
        EXPECT_EQ(CUpdates::RemoveStaleDownloads(), 0);
    }
    EXPECT_EQ(CUpdates::RemoveStaleDownloads(), 4);
    QStringList left = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList(QStringLiteral("scobsidianupd.exe")));
}

} // namespace

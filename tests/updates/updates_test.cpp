/*
 * Drives the product updater from the signed list of updates to installed component files and
 * setup programs, against a loopback server. A test publishes files and a list, calls GetVerFile
 * to fetch the list and split it into sections, then calls CheckUpdate with a section's name, and
 * looks at the installed bytes, the requests, the questions and the stores. GetVerFile has to
 * succeed first, as CheckUpdate works on the sections it leaves behind. The status writer, the
 * termination hook, the keys and the settings are shared by the process, so the fixtures set them
 * up and put them back around each test.
 */
#include "updates/update_trust_root_for_tests.h"
#include "tests/updates/update_server_test.h"

#include "updates/updates.h"

#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"
#include "shell/settings_file.h"
#include "shell/update_log_mgr.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"

#include "tests/support/local_http_server.h"
#include "tests/support/ms_compress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The status texts that go to the product-update log reach it, as the main window's writer does.
class UpdatesTestLogWriter : public GlobalModule::StatusLineWriter {
public:
    void SetStatus(const QString& text, double, double, bool, bool log) override
    {
        // Log() reads the same log, which is how tests see what the updater reported; a text
        // without the flag is dropped.
        if (log)
            CUpdateLogMgr().LogEvent(text);
    }
};

class UpdatesTest : public UpdateServerTest {
protected:
    void SetUp() override
    {
        UpdateServerTest::SetUp();
        GlobalModule::SetStatusLineWriter(std::make_shared<UpdatesTestLogWriter>());
    }
    void TearDown() override
    {
        // Clearing the hooks here and not at the end of the tests that set them also covers a test
        // that a failed ASSERT ends early.
        GlobalModule::SetStatusLineWriter(nullptr);
        Prompt::SetUnattended(false);
        CUpdates::SetTerminateProgram(nullptr);
        UpdateServerTest::TearDown();
    }

    static void Write(const Setting& setting, const QString& value) { ASSERT_TRUE(setting.Write(value)); }

    // Serves the bytes at the path, with their signature at path + ".sig".
    void Publish(const QString& path, const QByteArray& bytes, const QByteArray& signedBytes = {})
    {
        // When signedBytes is given, it is signed in place of the served bytes, which makes a
        // well-formed signature that does not match. Unlike PublishSigned, this adds no number to
        // a ".ver" list.
        Serve(path, bytes);
        Serve(path + QStringLiteral(".sig"), m_keys.SignBase64(signedBytes.isNull() ? bytes : signedBytes));
    }
    void Serve(const QString& path, const QByteArray& bytes, int status = 200)
    {
        // The bytes and the status are captured by value because the handler runs on a later
        // request, when the arguments are gone.
        m_server.Route(path, [bytes, status](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(bytes, status, "application/octet-stream");
        });
    }
    void PublishVersionFile(const QByteArray& text)
    {
        // The list has to be numbered, as one without SERIAL is refused whatever its signature.
        PublishNumberedList(m_server, QStringLiteral("/updates/sc_4.ver"), text, m_keys);
    }

    // A store file with one "Version" value, written the way the store writes it.
    QByteArray StoreBytes(const QString& version)
    {
        // The bytes take a detour through a scratch file, since the store is saved to a path;
        // removing it lets the next call start without old values. This overload hides the base's
        // one that takes a list of values.
        const QString path = PathIn(QStringLiteral("scratch.cfg"));
        ConfigStore store;
        store.Load(path);
        store.Set(QStringLiteral("Version"), version);
        EXPECT_TRUE(store.Save(path));
        QByteArray bytes = ReadFile(path);
        QFile::remove(path);
        return bytes;
    }
    QString DataFile(const QString& name) const { return AppIdentity::Instance().UserDataFile(name); }
    QString Log() { return CUpdateLogMgr().ReadAll(); }

};

// ---- the version file and its sections ----

TEST_F(UpdatesTest, TheVersionFileIsSplitIntoSectionsOnlyWhenItsSignatureVerifies)
{
    // The text holds a line before the first section, blanks around a name and a keyword, an empty
    // line and a second section of the same name.
    PublishVersionFile("ignored before the first section\r\n$ engines40.cfg \r\n  VERSION=2 \r\n\r\n"
                       "$submitter40.cfg\r\nVERSION=3\r\n$engines40.cfg\r\nVERSION=4\r\n");
    CUpdates updates;
    // The route is in lower case, so the letter case of the name asked for must not matter.
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("SC_4.VER")));
    ASSERT_EQ(updates.Sections().size(), 3);
    EXPECT_EQ(updates.Sections()[0].Name, QStringLiteral("engines40.cfg"));
    // Lines are trimmed one by one, and the empty line stays in the text as a line of its own.
    EXPECT_EQ(updates.Sections()[0].Text, QStringLiteral("VERSION=2\r\n\r\n"));
    EXPECT_EQ(updates.Sections()[2].Name, QStringLiteral("engines40.cfg"));
    // The first section of a name counts.
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("Engines40.CFG"), 50000, 2, {}, false));
    EXPECT_EQ(updates.LatestVersion(), QStringLiteral("2"));

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const QByteArray text = "$engines40.cfg\r\nVERSION=2\r\n";
    const std::vector<Case> refusals = {
        {"no signature", [&] { Serve(QStringLiteral("/updates/sc_4.ver"), text);
                               Serve(QStringLiteral("/updates/sc_4.ver.sig"), "gone", 404); }},
        {"another file's signature", [&] { Publish(QStringLiteral("/updates/sc_4.ver"), text, "$other\r\n"); }},
        {"no sections", [&] { PublishVersionFile("VERSION=2\r\n"); }},
        {"a 404 page", [&] { Serve(QStringLiteral("/updates/sc_4.ver"), text, 404);
                             // The signature matches the page's body, so it is not a failed
                             // signature check that refuses this row.
                             Serve(QStringLiteral("/updates/sc_4.ver.sig"), m_keys.SignBase64(text)); }},
        {"over the limit", [&] { const QByteArray big = text + QByteArray(CUpdates::VersionFileLimit, ' ');
                                 // The text is 27 bytes long, so with the padding the body exceeds
                                 // VersionFileLimit by 27 bytes.
                                 Publish(QStringLiteral("/updates/sc_4.ver"), big); }},
        {"no key", [&] { PublishVersionFile(text); UpdateTrustRootForTests::Use({}); }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_FALSE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        // In the first row the object still holds the three sections read above, so a failed fetch
        // has to drop the old ones and not just add none.
        EXPECT_TRUE(updates.Sections().isEmpty());
        EXPECT_FALSE(updates.FailureReason().isEmpty());
        EXPECT_TRUE(Log().contains(updates.FailureReason()));
        // Nothing is left in the download folder.
        EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty());
        // The "no key" row empties the key list; putting the key back after each row keeps the
        // rows independent of their order.
        UpdateTrustRootForTests::Use({m_keys.publicKey});
    }
}

TEST_F(UpdatesTest, WithoutAServerNothingIsRequestedAndUpdateVerUrlNamesTheFileItself)
{
    Write(SettingsFile::CheckUpdate::UpdateServer, {});
    CUpdates updates;
    EXPECT_FALSE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_EQ(updates.FailureReason(), QStringLiteral("No update server is set."));
    EXPECT_TRUE(m_server.Requests().isEmpty());
    // A server that is not set counts as a choice of the user: the reason can be asked for, but no
    // log entry is made, unlike the refusals in the test above.
    EXPECT_TRUE(Log().isEmpty());

    PublishNumberedList(m_server, QStringLiteral("/elsewhere/list.txt"), "$a.cfg\r\nVERSION=1\r\n", m_keys);
    // The server setting is still empty here, so the full address in UpdateVerURL is enough by
    // itself.
    Write(SettingsFile::Settings::UpdateVerURL, m_server.Url(QStringLiteral("/elsewhere/list.txt")));
    EXPECT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/updates/sc_4.ver")), 0);
}

TEST_F(UpdatesTest, ASectionIsParsedByItsKeywordsSelectorsAndMacros)
{
    struct Case {
        const char* name;
        QString text;
        std::function<void(const CUpdates&)> check;
    };
    // The rows feed section text straight to the parser, with no server involved. The first three
    // show the address rule: the first FILEURL stays, a FILEURL2 replaces whatever is there, and
    // an empty FILEURL2 clears the address so that the next FILEURL is taken.
    const std::vector<Case> cases = {
        {"FILEURL2 wins over FILEURL in either order", "FILEURL2=http://b/2\r\nFILEURL=http://a/1\r\nFILEURL=http://a/3\r\n",
         [](const CUpdates& u) { EXPECT_EQ(u.FileUrl(), QStringLiteral("http://b/2")); }},
        {"the first FILEURL, the last FILEURL2", "FILEURL=http://a/1\r\nFILEURL=http://a/3\r\nFILEURL2=x\r\nFILEURL2=y\r\n",
         [](const CUpdates& u) { EXPECT_EQ(u.FileUrl(), QStringLiteral("y")); }},
        {"an empty FILEURL2 lets a later FILEURL in", "FILEURL2=x\r\nFILEURL2=\r\nFILEURL=http://a/4\r\n",
         [](const CUpdates& u) { EXPECT_EQ(u.FileUrl(), QStringLiteral("http://a/4")); }},
        {"numbers by their leading digits", "TIMEOUT=30 seconds\r\nRETRYCOUNT=abc\r\nMINFILESIZE=2.5\r\nEXEFILESIZE=3.5\r\n",
         [](const CUpdates& u) {
             EXPECT_EQ(u.Timeout(), 30);
             // A value without leading digits gives 0 and does not fall back to the default of 2.
             EXPECT_EQ(u.RetryCount(), 0);
             // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
             EXPECT_EQ(u.MinFileSize(), 2);
             EXPECT_EQ(u.ExeFileSize(), 4);
         }},
        {"defaults, lower-case keywords and values holding '='",
         "version=4.0753\r\nfileurl=http://h/p?a=b=c\r\n' VERSION=9\r\nno equals sign\r\n",
         [](const CUpdates& u) {
             // The version is kept times 10000, so 4.0753 becomes 40753. The line that begins with
             // an apostrophe is skipped, or its VERSION=9 would have given 90000.
             EXPECT_EQ(u.UpdateVersion(), 40753);
             // A line is split at its first "=", so the later ones stay in the value.
             EXPECT_EQ(u.FileUrl(), QStringLiteral("http://h/p?a=b=c"));
             // These are the defaults, as the text sets neither TIMEOUT nor RETRYCOUNT.
             EXPECT_EQ(u.Timeout(), 15);
             EXPECT_EQ(u.RetryCount(), 2);
         }},
        {"selectors", "VERSION=1\r\n[BETA]\r\nVERSION=2\r\nMSG=beta\r\n[ all ]\r\nDATA=d\r\n",
         [](const CUpdates& u) {
             // Lines under [BETA] are passed over, so VERSION stays at 1 (10000) and MSG stays
             // empty. The "[ all ]" line opens the text to the parser again, with its blanks and
             // lower case accepted.
             EXPECT_EQ(u.UpdateVersion(), 10000);
             EXPECT_TRUE(u.Msg().isEmpty());
             EXPECT_EQ(u.UpdateData(), QStringLiteral("d"));
         }},
        {"browse markers", "FILEURL= @browse : http://h/page\r\nMSG=http://h/msg\r\n",
         [](const CUpdates& u) {
             // The marker is cut from the value and kept as a flag, whatever blanks stand around
             // it. The flags of the address and the message are separate.
             EXPECT_TRUE(u.BrowseFileUrl());
             EXPECT_EQ(u.FileUrl(), QStringLiteral("http://h/page"));
             EXPECT_FALSE(u.BrowseMsg());
         }},
        {"macros", "MINFILESIZE=7\r\nDATA=x{@CRLF}y\r\nMSG={@MINFILESIZE)/{@MINFILESIZE}/{@DATA}\r\n",
         [](const CUpdates& u) {
             // For MINFILESIZE the form closed by ")" is replaced with 7, while the form closed by
             // "}" stays as written. {@DATA} brings in the value of DATA with its line break
             // already expanded.
             EXPECT_EQ(u.Msg(), QStringLiteral("7/{@MINFILESIZE}/x\r\ny"));
             EXPECT_EQ(u.UpdateData(), QStringLiteral("x\r\ny"));
         }},
        {"a 16-bit value out of range stops the parse", "MSG=m{@CRLF}\r\nTIMEOUT=40000\r\nDATA=late\r\n",
         [](const CUpdates& u) {
             // 40000 is above 32767, the largest signed 16-bit value. What was read before stays,
             // but its macros are not expanded, and the DATA line after it is not reached.
             EXPECT_EQ(u.Msg(), QStringLiteral("m{@CRLF}"));
             EXPECT_TRUE(u.UpdateData().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row keeps the values of one section from showing in the next.
        CUpdates updates;
        updates.ParseVerText(c.text);
        c.check(updates);
    }
}

TEST_F(UpdatesTest, TheLimitsAndTheQueryMode)
{
    // The clock is fixed because the PRIORTODATE sections below are compared with the current day.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.753"));
    const qint64 running = CUpdates::RunningProgramVersion();
    QCoreApplication::setApplicationVersion(oldVersion);
    // The first part of the version weighs 100,000,000 and the last part 1, so 4.0.753 gives 4 ×
    // 100,000,000 + 753. The middle part is zero here, so its weight does not show.
    EXPECT_EQ(running, 400000753);
    // Set again for the checks below: the prior.cfg section names the running version as its
    // bound, so the two have to agree.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.753"));
    PublishVersionFile("$plain.cfg\r\nVERSION=2\r\n"
                       "$prior.cfg\r\nVERSION=2\r\nPRIORTOVERSION=" + CUpdates::VersionText(running).toLatin1() + "\r\n"
                       "$today.cfg\r\nVERSION=2\r\nPRIORTODATE=2026-03-10\r\n"
                       "$tomorrow.cfg\r\nVERSION=2\r\nPRIORTODATE=2026-03-11\r\n");
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    // The second argument is the installed version times 10000 and mode 2 merely asks whether an
    // update is due. 10000 is below the section's 20000, so one is due; an installed 20000 is
    // equal and gives false.
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("plain.cfg"), 10000, 2, {}, false));
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("plain.cfg"), 20000, 2, {}, false));
    // Both bounds are exclusive: a running version equal to PRIORTOVERSION and a day equal to
    // PRIORTODATE rule the update out, while a bound one day later lets it through.
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("prior.cfg"), 10000, 2, {}, false));
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("today.cfg"), 10000, 2, {}, false));
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("tomorrow.cfg"), 10000, 2, {}, false));
    // A missing section keeps the record of the one before.
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("missing.cfg"), 10000, 2, {}, false));
    EXPECT_EQ(updates.PriorToDate(), QStringLiteral("2026-03-11"));
    // The query answers while an update is pending; a real check then does nothing.
    GlobalModule::UserConfig().Set(QStringLiteral("UpdatePending"), QStringLiteral("x"));
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("plain.cfg"), 10000, 2, {}, false));
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("plain.cfg"), 10000, 1, {}, false));
    // The queries answered true without fetching the file, and the real check in mode 1 stopped
    // before any request.
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/updates/plain.cfg")), 0);
    QCoreApplication::setApplicationVersion(oldVersion);
}

// ---- component files ----

TEST_F(UpdatesTest, AComponentIsInstalledPlainOrCompressedAndItsStoreReloadsInPlace)
{
    // The installed file is found ignoring case; the store that reads it holds the old version.
    const QString installed = DataFile(QStringLiteral("Engines40.CFG"));
    const QByteArray oldBytes = StoreBytes(QStringLiteral("1"));
    WriteFile(QFileInfo(installed).fileName(), oldBytes);
    QFile::rename(PathIn(QFileInfo(installed).fileName()), installed);
    // A reference to the global store, not a copy, so a reload done by the update can be seen
    // through it below.
    ConfigStore& store = GlobalModule::EngineConfig();
    ASSERT_TRUE(store.Load(installed));
    ASSERT_EQ(store.GetConfig(QStringLiteral("Version")).toString(), QStringLiteral("1"));

    const QByteArray newBytes = StoreBytes(QStringLiteral("2"));
    Publish(QStringLiteral("/updates/engines40.cfg"), newBytes);
    // The two sections take different ways. The first has no address, so the file is asked for by
    // its name in the server's updates folder; the second gives an address and is marked as
    // compressed.
    PublishVersionFile("$engines40.cfg\r\nVERSION=2\r\nMINFILESIZE=10\r\n"
                       "$EngineTranslation.ini\r\nVERSION=3\r\nCOMPRESSED=True\r\n"
                       "FILEURL=" + m_server.Url(QStringLiteral("/files/enginetranslation.ini")).toLatin1() + "\r\n");
    const QByteArray table = "[Engines]\r\nGoogle=Google\r\n";
    const QByteArray packed = MsCompress(table, QStringLiteral("component.cfg"));
    ASSERT_FALSE(packed.isEmpty());
    // If packing left the bytes unchanged, the test could not tell an expanded file from one that
    // was merely copied.
    ASSERT_NE(packed, table);
    Serve(QStringLiteral("/files/enginetranslation.lzc"), packed);
    // The plain file at the section's address, whose bytes the list names (never asked for).
    Serve(QStringLiteral("/files/enginetranslation.ini"), table);
    // The signature is over the expanded bytes, at the address as the section gives it.
    Serve(QStringLiteral("/files/enginetranslation.ini.sig"), m_keys.SignBase64(table));

    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    // Here the update names the store "Engines", and after it the store shows the new version
    // without a Load by the test.
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("engines40.cfg"), 10000, 1, QStringLiteral("Engines"), true));
    EXPECT_EQ(ReadFile(installed), newBytes);
    EXPECT_EQ(ReadFile(installed + QStringLiteral(".bak")), oldBytes);
    EXPECT_EQ(store.GetConfig(QStringLiteral("Version")).toString(), QStringLiteral("2"));
    // The new bytes replaced the file under its existing mixed-case name; a second file in lower
    // case beside it would leave two candidates for one component.
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("engines40.cfg"))));

    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("EngineTranslation.ini"), 0, 1, {}, false));
    EXPECT_EQ(ReadFile(DataFile(QStringLiteral("EngineTranslation.ini"))), table);
    EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("EngineTranslation.ini.bak"))));
    // For a compressed component the extension in the address is replaced by .lzc for the body,
    // while the signature is still looked up at the unchanged address plus ".sig".
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/files/enginetranslation.lzc")), 1);
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/files/enginetranslation.ini")), 0);
    EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty());
    // Neither the group nor others may read the folder in which downloads are kept until they are
    // checked.
    EXPECT_EQ(QFile::permissions(CUpdates::DownloadFolder()) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(UpdatesTest, ARefusedComponentLeavesFileAndStoreAsTheyWereAfterEveryAttempt)
{
    const QString installed = DataFile(QStringLiteral("engines40.cfg"));
    const QByteArray oldBytes = StoreBytes(QStringLiteral("1"));
    // The data folder need not exist yet, and opening a file for writing does not create its
    // folder.
    QDir().mkpath(QFileInfo(installed).absolutePath());
    {
        // The inner block closes the file, and so flushes it, before the store loads it.
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldBytes);
    }
    ConfigStore& store = GlobalModule::EngineConfig();
    ASSERT_TRUE(store.Load(installed));
    const QByteArray newBytes = StoreBytes(QStringLiteral("2"));
    const QString path = QStringLiteral("/updates/engines40.cfg");

    struct Case {
        const char* name;
        QByteArray section; // beyond VERSION
        std::function<void()> arrange;
    };
    // Several rows serve a signature that matches the body on purpose: the 404 page, the cut body,
    // the slow answer and the short file have to be refused on other grounds than a failed
    // signature check.
    const std::vector<Case> cases = {
        {"a wrong signature", "", [&] { Publish(path, newBytes, "other bytes"); }},
        {"no signature", "", [&] { Serve(path, newBytes); Serve(path + ".sig", "none", 404); }},
        {"another file's signature", "", [&] { Serve(path, newBytes); Serve(path + ".sig", m_keys.SignBase64(oldBytes)); }},
        {"a 404 page with MINFILESIZE 0", "", [&] { Serve(path, "<html>not found</html>", 404);
                                                   Serve(path + ".sig", m_keys.SignBase64("<html>not found</html>")); }},
        {"a body cut short", "", [&] {
             m_server.Route(path, [&](const LocalHttpServer::Request&) {
                 LocalHttpServer::Response response;
                 // The header promises 500 bytes and 5 follow. The signature covers those 5, so
                 // the missing rest has to be noticed from the length.
                 response.raw = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + newBytes.left(5);
                 return response;
             });
             Serve(path + ".sig", m_keys.SignBase64(newBytes.left(5))); }},
        {"slower than TIMEOUT", "TIMEOUT=1\r\n", [&] {
             m_server.Route(path, [&](const LocalHttpServer::Request&) {
                 LocalHttpServer::Response response = LocalHttpServer::Response::Text(newBytes);
                 // The answer comes after 2.5 seconds, past the section's TIMEOUT of 1.
                 response.delayMs = 2500;
                 return response;
             });
             Serve(path + ".sig", m_keys.SignBase64(newBytes)); }},
        {"shorter than MINFILESIZE", "MINFILESIZE=100000\r\n", [&] { Publish(path, newBytes); }},
        {"no length trailer", "FILELENGTHCHECK=True\r\n", [&] { Publish(path, "abcd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request count is checked per row, so the requests of the row before have to go.
        m_server.ClearRequests();
        c.arrange();
        // RETRYCOUNT=1 is set here so that the number of attempts is known; the default would add
        // a further one to each row.
        PublishVersionFile("$engines40.cfg\r\nVERSION=2\r\nRETRYCOUNT=1\r\n" + c.section);
        CUpdates updates;
        ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("engines40.cfg"), 10000, 1, {}, true));
        // The flag tells a failed update from a check that found nothing due, as CheckUpdate
        // returns false for both.
        EXPECT_TRUE(updates.UpdateError());
        // One attempt and one retry make 2 requests, and the refusals by signature or size are
        // retried just like the failed transfers.
        EXPECT_EQ(m_server.RequestCount(path), 2);
        EXPECT_EQ(ReadFile(installed), oldBytes);
        // No backup may appear either: the installed file is not touched until the download has
        // passed its checks.
        EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral(".bak")));
        EXPECT_EQ(store.GetConfig(QStringLiteral("Version")).toString(), QStringLiteral("1"));
        EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(UpdatesTest, AnInteractiveCheckAsksAndShowsTheSectionsTexts)
{
    const QByteArray bytes = "fresh";
    Publish(QStringLiteral("/updates/bulletin2.htm"), bytes);
    PublishVersionFile("$bulletin2.htm\r\nVERSION=2\r\nUPDATEPROMPT=Get it?\r\nMSG=Done{@CRLF}now\r\n"
                       "ERRORMSG=It failed\r\nRETRYCOUNT=0\r\n");
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));

    // In mode 0 the check asks the section's UPDATEPROMPT first, and No ends it before any request
    // for the file.
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("bulletin2.htm"), 10000, 0, {}, false));
    EXPECT_TRUE(updates.UserCanceled());
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/updates/bulletin2.htm")), 0);

    m_prompt->QueueAnswer(PromptAnswer::Yes);
    // The second answer is for the closing box that shows MSG after the file is installed.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("bulletin2.htm"), 10000, 0, {}, false));
    // The prompt counts over the whole test: the refused question, the accepted one and the
    // closing box make 3.
    ASSERT_EQ(m_prompt->QuestionCount(), 3);
    EXPECT_EQ(m_prompt->Questions()[2].text, QStringLiteral("Done\r\nnow"));
    EXPECT_EQ(m_prompt->Questions()[2].title, QStringLiteral("Update"));
    EXPECT_EQ(ReadFile(DataFile(QStringLiteral("bulletin2.htm"))), bytes);

    // A failed download shows the section's error message once.
    Serve(QStringLiteral("/updates/bulletin2.htm.sig"), "none", 404);
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    // The file is already installed, yet the update is due again, because the check goes by the
    // version passed in (10000) and not by the file on disk.
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("bulletin2.htm"), 10000, 0, {}, false));
    ASSERT_EQ(m_prompt->QuestionCount(), 5);
    EXPECT_EQ(m_prompt->Questions()[4].text, QStringLiteral("It failed"));
    EXPECT_EQ(m_prompt->Questions()[4].title, QStringLiteral("Update Error"));
    // No box came up without a queued answer, so the five questions counted are all there were.
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

// ---- setup programs ----

// A symbolic link placed in the data folder in a file's stead: the update
// replaces the link and writes nothing where it points.
TEST_F(UpdatesTest, AnUpdateReplacesALinkInTheDataFolderAndNotItsTarget)
{
    const QByteArray outside = "kept outside the data folder";
    const QString elsewhere = WriteFile(QStringLiteral("elsewhere/precious.txt"), outside);
    const QString installed = DataFile(QStringLiteral("engines40.cfg"));
    // A link cannot be created under a name that is taken, so a file that may stand there has to
    // go first.
    QFile::remove(installed);
    ASSERT_TRUE(QFile::link(elsewhere, installed));
    const QByteArray newBytes = StoreBytes(QStringLiteral("2"));
    Publish(QStringLiteral("/updates/engines40.cfg"), newBytes);
    PublishVersionFile("$engines40.cfg\r\nVERSION=2\r\n");

    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("engines40.cfg"), 10000, 1, QStringLiteral("Engines"), true));
    // The link itself is replaced by a regular file. Writing through it would have changed the
    // bytes in the other folder, which the check on the outside file would show.
    EXPECT_FALSE(QFileInfo(installed).isSymLink());
    EXPECT_EQ(ReadFile(installed), newBytes);
    EXPECT_EQ(ReadFile(elsewhere), outside);
    // Replacing a regular file with the same arguments leaves a ".bak"; a link leaves none.
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral(".bak")));
}

TEST_F(UpdatesTest, AnUnattendedSetupProgramIsKeptPendingWithItsSignatureAfterFailingMirrors)
{
    // The script leaves a marker in the home folder when it runs, so the marker's absence shows
    // that the installer was kept and not started.
    const QByteArray setup = "#!/bin/sh\necho ran > \"$HOME/marker\"\n";
    Publish(QStringLiteral("/good/setup.exe"), setup);
    Serve(QStringLiteral("/bad1/setup.exe"), "missing", 404);
    // Publish signs the bytes it serves, so this signature does match. The file is 8 bytes longer
    // than EXEFILESIZE, and its content differs from the good one.
    Publish(QStringLiteral("/bad2/setup.exe"), setup + "tampered");
    // The first mirror is listed twice, which lets the request count show that a repeated address
    // is not asked again.
    PublishVersionFile("$SC4Setup.exe\r\nVERSION=50000\r\nEXEFILESIZE=" + QByteArray::number(setup.size()) + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/bad1/setup.exe")).toLatin1() + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/bad1/setup.exe")).toLatin1() + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/bad2/setup.exe")).toLatin1() + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/good/setup.exe")).toLatin1() + "\r\n");
    // Mirrors are tried in random order; whichever order, each is asked at most once.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // A pending entry left by the round before would make the next check return without doing
        // anything.
        GlobalModule::UserConfig().Delete(QStringLiteral("UpdatePending"));
        m_server.ClearRequests();
        CUpdates updates;
        ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 1, {}, false));
        // The count may also be 0, when the good mirror was drawn before this one. Four rounds
        // give the bad mirrors more chances to come first.
        EXPECT_LE(m_server.RequestCount(QStringLiteral("/bad1/setup.exe")), 1);
        EXPECT_LE(m_server.RequestCount(QStringLiteral("/bad2/setup.exe")), 1);
        // The good mirror is reached in each round, since the others cannot satisfy the check, and
        // the search ends there.
        EXPECT_EQ(m_server.RequestCount(QStringLiteral("/good/setup.exe")), 1);
        const QString pending = GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString();
        ASSERT_FALSE(pending.isEmpty());
        EXPECT_EQ(ReadFile(pending), setup);
        // The signature is kept in Base64 beside the installer, so that it can be verified again
        // before a later start. Comparing it with a new signature works because signing the same
        // bytes gives the same result.
        EXPECT_EQ(QByteArray::fromBase64(ReadFile(pending + QStringLiteral(".sig"))), m_keys.Sign(setup));
        EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("marker"))));
    }

    // The wrong size on every mirror: an error, nothing pending.
    GlobalModule::UserConfig().Delete(QStringLiteral("UpdatePending"));
    // The file and its signature are good, but the list asks for one byte more than the file has,
    // so its only mirror fails.
    PublishVersionFile("$SC4Setup.exe\r\nVERSION=50000\r\nEXEFILESIZE=" + QByteArray::number(setup.size() + 1) + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/good/setup.exe")).toLatin1() + "\r\n");
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 1, {}, false));
    EXPECT_TRUE(updates.UpdateError());
    EXPECT_TRUE(GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString().isEmpty());
}

// An unattended run that finds a new setup program says so in the
// scheduler's log, in red and without the question; another component, or a
// run with a person there, adds no row.
TEST_F(UpdatesTest, AnUnattendedRunTellsOfANewSetupProgramInRedInTheSchedulerLog)
{
    const QByteArray setup = "#!/bin/sh\nexit 0\n";
    Publish(QStringLiteral("/good/setup.exe"), setup);
    Publish(QStringLiteral("/updates/news.cfg"), "news");
    // The prompt is a statement followed by a question. The log row has to keep the statement and
    // drop the question, as nobody is there to answer it.
    PublishVersionFile("$SC4Setup.exe\r\nVERSION=50000\r\nUPDATEPROMPT=Version 5 is out. Download it now?\r\n"
                       "EXEFILESIZE=" + QByteArray::number(setup.size()) + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/good/setup.exe")).toLatin1() + "\r\n"
                       "$news.cfg\r\nVERSION=2\r\nUPDATEPROMPT=News. Download it now?\r\n");
    const QString log = GlobalModule::SchedulerLogFile();
    struct Case {
        const char* file;
        bool unattended;
        bool row;
    };
    const Case cases[] = {{"SC4Setup.exe", true, true}, {"news.cfg", true, false}, {"SC4Setup.exe", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.unattended ? " unattended" : " attended"));
        QFile::remove(log);
        // The unattended row leaves a pending installer, which would stop the check of a later
        // row.
        GlobalModule::UserConfig().Delete(QStringLiteral("UpdatePending"));
        // This flag and the mode passed to CheckUpdate go together: mode 1 for the unattended rows
        // and mode 0 for the one with a person present.
        GlobalModule::SetUnattendedRun(c.unattended);
        if (!c.unattended)
            m_prompt->QueueAnswer(PromptAnswer::No); // the update's question
        CUpdates updates;
        ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
        // The result is left aside on purpose, because it differs between the rows; what is
        // compared is the log.
        updates.CheckUpdate(QString::fromLatin1(c.file), 10000, c.unattended ? 1 : 0, {}, false);
        GlobalModule::SetUnattendedRun(false);
        const QString text = QString::fromUtf8(ReadFile(log));
        EXPECT_EQ(text.contains(QStringLiteral("<font color=\"red\">Version 5 is out. </font>")), c.row) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Download it now?")));
        EXPECT_FALSE(text.contains(QStringLiteral("News.")));
    }
    // The unattended rows queued no answer, so a question asked there would have been counted as
    // unexpected.
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(UpdatesTest, AnInteractiveSetupProgramRunsVerifiedAndTheEndIsAskedOnce)
{
    // The marker's full path is written into the script, so it does not depend on the environment
    // the installer is started with.
    const QByteArray setup = "#!/bin/sh\necho ran > \"" + PathIn(QStringLiteral("marker")).toUtf8() + "\"\n";
    Publish(QStringLiteral("/good/setup.exe"), setup);
    PublishVersionFile("$SC4Setup.exe\r\nVERSION=50000\r\nEXEFILESIZE=" + QByteArray::number(setup.size()) + "\r\n"
                       "EXEUPDATEPROMPT=Install?\r\nEXITPROMPT=Exit now?\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/good/setup.exe")).toLatin1() + "\r\n");
    // The hook below counts into this local by reference, and TearDown removes the hook again.
    int ends = 0;
    // The end comes back (the person kept the program open).
    CUpdates::SetTerminateProgram([&](bool) { ++ends; return true; });
    // Answer 1 goes on with the installation, while 2, used further down, is Cancel.
    m_prompt->QueueCustom(1);
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 0, {}, false));
    // The program is asked to end once, although the hook reports that it stayed open; that report
    // does not bring a second request or the EXITPROMPT question.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/good/setup.exe")), 1);
    // Only the install question: the check ended with the started installer.
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    // The installer is a process of its own: wait for its marker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(PathIn(QStringLiteral("marker"))); }, 10000));

    // Cancel in the question downloads nothing.
    m_server.ClearRequests();
    m_prompt->QueueCustom(2);
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 0, {}, false));
    // The flag shows that the question was reached and declined. Without it, the false result
    // could also mean that no update was due.
    EXPECT_TRUE(updates.UserCanceled());
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/good/setup.exe")), 0);
}

TEST_F(UpdatesTest, StopDuringASlowSetupDownloadCancelsAndKeepsNothing)
{
    const QByteArray setup = "#!/bin/sh\nexit 0\n";
    m_server.Route(QStringLiteral("/slow/setup.exe"), [setup](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response = LocalHttpServer::Response::Text(setup);
        // The answer is held back for 5 seconds and Stop comes after 200 milliseconds, so the
        // cancel falls in the middle of the download.
        response.delayMs = 5000;
        return response;
    });
    PublishVersionFile("$SC4Setup.exe\r\nVERSION=50000\r\nEXEFILESIZE=" + QByteArray::number(setup.size()) + "\r\n"
                       "INSTALLEXEURL=" + m_server.Url(QStringLiteral("/slow/setup.exe")).toLatin1() + "\r\n");
    int ends = 0;
    CUpdates::SetTerminateProgram([&](bool) { ++ends; return true; });
    CUpdates updates;
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    // The tool bar's Stop while the installer downloads; Yes to the question.
    QTimer::singleShot(200, [] { MainMDIFormInstance().SetStoppedFromEXEUpload(true); });
    // The answer has to be queued before CheckUpdate, which does not return until the download has
    // ended. The timer above fires inside that call, so the download has to keep the event loop
    // running.
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(updates.CheckUpdate(QStringLiteral("SC4Setup.exe"), 40000, 0, {}, false));
    EXPECT_TRUE(updates.UserCanceled());
    // A cancel by the user is not reported as an error, so the two flags exclude each other here.
    EXPECT_FALSE(updates.UpdateError());
    // The stop request is used up by the cancel; if it stayed set, it would still stand when the
    // next download begins.
    EXPECT_FALSE(MainMDIFormInstance().StoppedFromEXEUpload());
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions()[0].text, QStringLiteral("Are you sure you want to abort the download?"));
    // Neither a partial file nor a pending entry may stay, or a later start could pick up an
    // installer that did not arrive whole.
    EXPECT_FALSE(QFileInfo::exists(CUpdates::DownloadFolder() + QStringLiteral("/SC4Setup.exe")));
    EXPECT_TRUE(GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString().isEmpty());
}

TEST_F(UpdatesTest, AComponentComesOverTlsFromAServerTrustedThroughTheSettings)
{
    // A second server beside the fixture's plain one. The setting is pointed at it, while the list
    // is still signed with the fixture's keys.
    LocalHttpServer tls;
    ASSERT_TRUE(tls.Start(true));
    Write(SettingsFile::CheckUpdate::UpdateServer, tls.BaseUrl());
    const QByteArray text = "$bulletin2.htm\r\nVERSION=2\r\n";
    const QByteArray page = "<html>news</html>";
    PublishNumberedList(tls, QStringLiteral("/updates/sc_4.ver"), text, m_keys);
    for (const auto& [path, bytes] : {std::pair{QStringLiteral("/updates/bulletin2.htm"), page}}) {
        // Before C++20 a lambda cannot capture a structured binding, so the bytes go into a plain
        // local first.
        const QByteArray body = bytes;
        const QByteArray signature = m_keys.SignBase64(body);
        tls.Route(path, [body](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(body); });
        tls.Route(path + QStringLiteral(".sig"),
                  [signature](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(signature); });
    }
    // Not trusted: nothing is fetched.
    CUpdates updates;
    // The list and its signature are in order, so it is the server's certificate, not yet known to
    // the program, that stops the fetch.
    EXPECT_FALSE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    // Naming the certificate file is enough for the same object to succeed, so the setting is read
    // when a fetch is made and not when the object is created.
    Write(SettingsFile::HTTPDownload::CAFile, LocalHttpServer::CertificateFile());
    ASSERT_TRUE(updates.GetVerFile(QStringLiteral("sc_4.ver")));
    EXPECT_TRUE(updates.CheckUpdate(QStringLiteral("bulletin2.htm"), 10000, 1, {}, false));
    EXPECT_EQ(ReadFile(DataFile(QStringLiteral("bulletin2.htm"))), page);
}

} // namespace

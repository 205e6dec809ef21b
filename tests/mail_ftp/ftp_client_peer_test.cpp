/*
 * Runs CFtpClient against servers started for the test and judges each run from several sides: the
 * files on the server's disk, its command log, the status box text, and the signals or AppError
 * that come back. The fixture owns the peer, the box and the event counters; a test calls
 * StartPeer before Configure, since Configure reads the peer's port. Files are placed on and read
 * from the server's disk directly, so these steps add nothing to the command log. Waiting is
 * tested with a ManualClock moved by single-shot timers, which fire while the client's blocking
 * call runs.
 */
#include "mail_ftp/ftp_client.h"

#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/trace_log.h"
#include "tests/support/ftp_peer.h"
#include "tests/support/tinyproxy_peer.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

struct Events {
    int abortFinished = 0;
    // One pair for each UploadStatus signal, files sent first and files not sent second. Keeping a
    // list makes a signal that comes twice, or not at all, visible.
    QList<QPair<qint32, qint32>> uploadStatus;
};

class FtpClientPeerTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the log set-up and PathIn below depend on the
        // temporary home.
        TempHomeTest::SetUp();
        // With arguments in the trace, a password handed to a traced method would land in the log
        // file, which the log-on test searches.
        TraceLog::Settings settings;
        settings.writeToDisk = 2;  // every entry and exit with its arguments
        settings.displayMode = 0;
        TraceLog::Instance().Configure(settings);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_local = PathIn(QStringLiteral("local"));
        QDir().mkpath(m_local);
    }
    void TearDown() override
    {
        // The backend is set for the whole process, so it is taken out here before a later test
        // can meet it.
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    void StartPeer(const FtpPeer::Options& options = {})
    {
        if (!FtpPeer::Available(FtpPeer::Python()))
            GTEST_SKIP() << "python3 is missing";
        ASSERT_TRUE(m_peer.Start(options)) << m_peer.ErrorText().toStdString();
    }

    // A client for the peer; plain FTP unless told.
    void Configure(CFtpClient& client, const QString& user = QStringLiteral("writer"),
                   const QString& password = QStringLiteral("secret-pw"))
    {
        client.SetHOST(QStringLiteral("127.0.0.1"));
        client.SetPort(m_peer.Port());
        client.SetLogonName(user);
        client.SetLogonPassword(password);
        client.SetConnectionType(1);
        // A new client starts with explicit TLS, which a plain peer cannot offer, so without this
        // line Connect would end with no session.
        client.SetSecurity(FtpX::Security::Plain);
        client.ResultsTextbox(&m_box);
        // The lambdas capture this with no context object. That holds because the clients are
        // locals of the test bodies and are gone before the fixture is.
        QObject::connect(&client, &CFtpClient::AbortFinished, [this] { ++m_events.abortFinished; });
        QObject::connect(&client, &CFtpClient::UploadStatus,
                         [this](qint32 up, qint32 notUp) { m_events.uploadStatus.append({up, notUp}); });
    }

    // Writes a file below the local folder and returns its full path. The QFile closes on return,
    // so the bytes are on disk before the client opens it. EXPECT is used because ASSERT works
    // only in functions that return void.
    QString Local(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_local + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Remote(const QString& name) const
    {
        QFile file(m_peer.PathIn(name));
        // The marker tells a file that is absent from one that arrived empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Creates the parent folders as needed and replaces an existing file, so a test that loops can
    // call it again to restore the server's copy.
    void PutRemote(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_peer.PathIn(name)).absolutePath());
        QFile file(m_peer.PathIn(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs the call and returns the number of the AppError it throws, or 0 if it returns normally.
    // In that case source and text keep their old contents. Exceptions of other types pass through
    // and fail the test.
    static qint32 ErrorOf(const std::function<void()>& call, QString* source = nullptr, QString* text = nullptr)
    {
        try {
            call();
        } catch (const AppError& error) {
            if (source != nullptr)
                *source = error.Source();
            if (text != nullptr)
                *text = error.Description();
            return error.Number();
        }
        return 0;
    }

    FtpPeer m_peer;
    FtpStatusText m_box;
    Events m_events;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    QString m_local;
};

TEST_F(FtpClientPeerTest, PassiveAndActiveUploadsSkipNamesTheServerHolds)
{
    StartPeer();
    for (const qint32 connectionType : {1, 0}) {
        SCOPED_TRACE(connectionType);
        // Puts the server's folder back to the same state for both connection types. Without the
        // two removals, the second pass would find the first pass's uploads and skip them.
        PutRemote(QStringLiteral("site/existing.htm"), "server copy");
        QFile::remove(m_peer.PathIn(QStringLiteral("site/a.htm")));
        QFile::remove(m_peer.PathIn(QStringLiteral("site/b page.htm")));
        m_events = {};
        const QByteArray big(300 * 1024, 'b');
        // The second name differs from the server's existing.htm in case only and must still count
        // as held. The list is a named variable because UploadFiles changes it.
        QStringList files = {Local(QStringLiteral("a.htm"), "page a"), Local(QStringLiteral("Existing.HTM"), "local copy"),
                             Local(QStringLiteral("b page.htm"), big)};

        CFtpClient client;
        Configure(client);
        client.SetConnectionType(connectionType);
        client.UploadFiles(files, QStringLiteral("site/"), false);

        EXPECT_EQ(Remote(QStringLiteral("site/a.htm")), QByteArray("page a"));
        EXPECT_EQ(Remote(QStringLiteral("site/b page.htm")), big);
        EXPECT_EQ(Remote(QStringLiteral("site/existing.htm")), QByteArray("server copy"));
        // The skipped file's entry is cleared in the caller's list. Of three files, two were sent
        // and one was not, which gives the single pair {2, 1} below.
        EXPECT_TRUE(files.at(1).isEmpty());
        EXPECT_EQ(m_events.uploadStatus, (QList<QPair<qint32, qint32>>{{2, 1}}));
        EXPECT_EQ(m_events.abortFinished, 0) << m_box.Text().toStdString();
        // UploadFiles opened the session itself and has closed it again by the time it returns.
        EXPECT_FALSE(client.HasSession());
        EXPECT_TRUE(m_box.Text().endsWith(
            QStringLiteral("The following files were found in the upload directory and were not overwritten: \r\n"
                           "   EXISTING.HTM")))
            << m_box.Text().toStdString();
        // "page a" is six bytes long.
        EXPECT_TRUE(m_box.Text().contains(QStringLiteral("Sent 6 bytes in "))) << m_box.Text().toStdString();
        EXPECT_TRUE(m_box.Text().contains(QStringLiteral("Disconnected from 127.0.0.1:")));
        // The directory is still known after the disconnect, as an absolute path without the
        // trailing slash: "site/" became "/site".
        EXPECT_EQ(client.Directory(), QStringLiteral("/site"));
    }
    const QStringList log = m_peer.CommandLog();
    // The log covers both passes. Either the extended or the classic command will do, as long as
    // both directions of opening the data connection were used.
    EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^(EPSV|PASV)"))).size() > 0);
    EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT)"))).size() > 0);
}

// Through an HTTP proxy that asks for Basic credentials: the tunnel's
// Proxy-Authorization line shows its scheme only, as PASS shows none of its
// argument.
TEST_F(FtpClientPeerTest, TheStatusBoxHidesEveryCredentialLineOfAProxyTunnel)
{
    StartPeer();
    if (!TinyProxyPeer::Available(TinyProxyPeer::Program()))
        GTEST_SKIP() << "tinyproxy is missing";
    TinyProxyPeer proxy;
    ASSERT_TRUE(proxy.Start(QStringLiteral("tunnel-user"), QStringLiteral("tunnel-pw"))) << proxy.ErrorText().toStdString();
    CFtpClient client;
    Configure(client);
    client.SetProxyType(FtpX::ProxyHttp);
    client.SetProxyServer(QStringLiteral("127.0.0.1"));
    client.SetProxyPort(proxy.Port());
    client.SetProxyUserName(QStringLiteral("tunnel-user"));
    client.SetProxyPassword(QStringLiteral("tunnel-pw"));
    client.Connect();
    EXPECT_TRUE(client.HasSession()) << m_box.Text().toStdString();
    EXPECT_TRUE(m_box.Text().contains(QStringLiteral("Proxy-Authorization: Basic ****"))) << m_box.Text().toStdString();
    // "secret-pw" has nine characters and the line shows nine stars.
    EXPECT_TRUE(m_box.Text().contains(QStringLiteral("PASS *********"))) << m_box.Text().toStdString();
    // Basic credentials travel as the Base64 text of user:password, which anyone can turn back.
    // The first 12 characters are looked for as well, since they alone decode to the nine bytes
    // "tunnel-us", so a mask that hides just the tail would fail here.
    const QString encoded = QString::fromLatin1(QByteArray("tunnel-user:tunnel-pw").toBase64());
    for (const QString& secret : {encoded, encoded.left(12), QStringLiteral("tunnel-pw"), QStringLiteral("secret-pw")})
        EXPECT_FALSE(m_box.Text().contains(secret)) << secret.toStdString();
}

TEST_F(FtpClientPeerTest, ARefusedLogOnRaisesTheLogOnErrorAndShowsNoPassword)
{
    StartPeer();
    CFtpClient client;
    Configure(client, QStringLiteral("writer"), QStringLiteral("wrong-secret"));
    QString source;
    QString text;
    EXPECT_EQ(ErrorOf([&] { client.Connect(); }, &source, &text), CFtpClient::ftpErrLogon) << m_box.Text().toStdString();
    // The error names the step that raised it, not the public Connect that was called.
    EXPECT_EQ(source, QStringLiteral("CFtpClient.actionConnect"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Not able to log into the FTP server.")));
    // The user sees the same words in the box that the caller gets in the exception.
    EXPECT_TRUE(m_box.Text().endsWith(text));
    EXPECT_TRUE(m_box.Text().contains(QStringLiteral("PASS ************"))) << m_box.Text().toStdString();

    // The password is in neither the status box nor the trace log.
    CFtpClient good;
    FtpStatusText goodBox;
    Configure(good);
    // Replaces the box that Configure attached, so m_box keeps the text of the refused attempt
    // alone.
    good.ResultsTextbox(&goodBox);
    good.Connect();
    EXPECT_TRUE(good.HasSession());
    EXPECT_EQ(good.Directory(), QStringLiteral("/"));
    const QByteArray trace = ReadFile(TraceLog::Instance().LogFilePath());
    // Shows that the client really wrote to the trace; otherwise the checks for absent passwords
    // would also pass on an empty log.
    EXPECT_TRUE(trace.contains("CFtpClient"));
    for (const QString& secret : {QStringLiteral("wrong-secret"), QStringLiteral("secret-pw")}) {
        EXPECT_FALSE(m_box.Text().contains(secret));
        EXPECT_FALSE(goodBox.Text().contains(secret));
        EXPECT_FALSE(trace.contains(secret.toUtf8()));
    }
}

TEST_F(FtpClientPeerTest, AUserWithoutWritePermissionIsDeniedTheUpload)
{
    FtpPeer::Options options;
    // Name, password and permissions, separated by colons. This user can log on but is given no
    // right to upload.
    options.users = {QStringLiteral("reader:read-pw:elr")};
    StartPeer(options);
    QStringList files = {Local(QStringLiteral("a.htm"), "a"), Local(QStringLiteral("b.htm"), "b")};
    CFtpClient client;
    Configure(client, QStringLiteral("reader"), QStringLiteral("read-pw"));
    QString source;
    // A denied upload is raised as an error at the first file. No UploadStatus follows, and b.htm
    // does not reach the server either.
    EXPECT_EQ(ErrorOf([&] { client.UploadFiles(files, QStringLiteral("/"), true); }, &source),
              CFtpClient::ftpErrUploadDenied);
    EXPECT_EQ(source, QStringLiteral("CFtpClient.actionPutFile"));
    EXPECT_TRUE(m_box.Text().endsWith(
        QStringLiteral("You do not have permission to upload files to the specified directory.")));
    EXPECT_TRUE(m_events.uploadStatus.isEmpty());
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("a.htm"))));
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("b.htm"))));
}

TEST_F(FtpClientPeerTest, AFullDiskOnTheServerStopsTheRunWithItsErrorLine)
{
    FtpPeer::Options options;
    // The quota is 65536 bytes and big.htm has 2097152, so the server runs full in the middle of
    // the transfer and not before it.
    options.quotaBytes = 64 * 1024;
    StartPeer(options);
    QStringList files = {Local(QStringLiteral("big.htm"), QByteArray(2 * 1024 * 1024, 'x')),
                         Local(QStringLiteral("next.htm"), "next")};
    CFtpClient client;
    Configure(client);
    // Unlike a denied upload, this failure throws nothing. It is reported through AbortFinished
    // and the pair {0, 2}, where next.htm counts as not sent although the run stopped before it.
    EXPECT_EQ(ErrorOf([&] { client.UploadFiles(files, QStringLiteral("/"), true); }), 0);
    EXPECT_EQ(m_events.abortFinished, 1);
    EXPECT_EQ(m_events.uploadStatus, (QList<QPair<qint32, qint32>>{{0, 2}}));
    // The server drops the data connection when its disk is full: the send fails.
    EXPECT_TRUE(m_box.Text().contains(QStringLiteral("Error 15055: "))) << m_box.Text().toStdString();
    // The counter of the transfer stays one line.
    EXPECT_EQ(m_box.Text().count(QStringLiteral("bytes transferred")), 1) << m_box.Text().toStdString();
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("next.htm"))));
}

TEST_F(FtpClientPeerTest, DeletionsStopAtTheFirstRefusalAndFoldersGoBottomUp)
{
    StartPeer();
    PutRemote(QStringLiteral("one.htm"), "1");
    PutRemote(QStringLiteral("three.htm"), "3");
    PutRemote(QStringLiteral("dir/sub/page.htm"), "p");
    CFtpClient client;
    Configure(client);
    QString text;
    EXPECT_EQ(ErrorOf([&] {
                  // two.htm is not on the server. The list is worked through in order, so one.htm
                  // is already gone when the refusal comes and three.htm is left alone.
                  client.DeleteFiles({QStringLiteral("one.htm"), QStringLiteral("two.htm"), QStringLiteral("three.htm")});
              }, nullptr, &text),
              CFtpClient::ftpErrDeleteDenied);
    EXPECT_EQ(text, QStringLiteral("Unable to delete the two.htm file.  It appears that you do not have the "
                                   "appropriate permissions to delete this file."));
    EXPECT_FALSE(QFile::exists(m_peer.PathIn(QStringLiteral("one.htm"))));
    EXPECT_TRUE(QFile::exists(m_peer.PathIn(QStringLiteral("three.htm"))));

    // A folder that still holds something is refused; emptied from below it goes.
    EXPECT_EQ(ErrorOf([&] { client.DeleteDirectories({QStringLiteral("dir")}); }, nullptr, &text),
              CFtpClient::ftpErrDeleteDenied);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to delete the dir directory.")));
    // Names given to the delete calls are relative to the current directory, so the walk goes
    // upwards: page.htm is deleted in /dir/sub, sub in /dir, and dir in the root.
    client.SetDirectory(QStringLiteral("dir/sub/"));
    EXPECT_EQ(client.Directory(), QStringLiteral("/dir/sub"));
    client.DeleteFiles({QStringLiteral("page.htm")});
    client.SetDirectory(QStringLiteral(".."));
    client.DeleteDirectories({QStringLiteral("sub")});
    // A backslash is taken as a slash, so this leads to the root.
    client.SetDirectory(QStringLiteral("\\"));
    EXPECT_EQ(client.Directory(), QStringLiteral("/"));
    client.DeleteDirectories({QStringLiteral("dir")});
    EXPECT_FALSE(QDir(m_peer.PathIn(QStringLiteral("dir"))).exists());
}

TEST_F(FtpClientPeerTest, ListingsShowFoldersInBracketsThenFilesAndAMissingFolderIsRefused)
{
    StartPeer();
    PutRemote(QStringLiteral("page one.htm"), "1");
    PutRemote(QStringLiteral("my folder/x.htm"), "x");
    CFtpClient client;
    Configure(client);
    // Names with blanks come through whole, and the brackets are what tells a folder from a file
    // in this list. Directories() gives the same list without the files.
    EXPECT_EQ(client.DirListing(), QStringList({"[.]", "[..]", "[my folder]", "page one.htm"}));
    EXPECT_EQ(client.Directories(), QStringList({"[.]", "[..]", "[my folder]"}));

    QString source;
    EXPECT_EQ(ErrorOf([&] { client.SetDirectory(QStringLiteral("nowhere")); }, &source), CFtpClient::ftpErrNoDirectory);
    EXPECT_EQ(source, QStringLiteral("CFtpClient.Directory"));
    EXPECT_TRUE(m_box.Text().endsWith(
        QStringLiteral("The directory does not exist or you do not have permission to access it.")));
    // A refused change leaves the current directory as it was.
    EXPECT_EQ(client.Directory(), QStringLiteral("/"));
    // An ordinary folder counts here too; the answer separates folders from files.
    EXPECT_TRUE(client.isLinkedDirectory(QStringLiteral("my folder")));
    EXPECT_FALSE(client.isLinkedDirectory(QStringLiteral("page one.htm")));
}

TEST_F(FtpClientPeerTest, NamesWithLineBreaksNeverBecomeCommands)
{
    StartPeer();
    PutRemote(QStringLiteral("victim.htm"), "v");
    CFtpClient client;
    Configure(client);
    // An FTP command ends at its line break, so text after one inside a name could reach the
    // server as a second command. The four names try CRLF, a lone LF, a lone CR and a NUL
    // character.
    for (const QString& name : {QStringLiteral("x\r\nDELE victim.htm"), QStringLiteral("x\nDELE victim.htm"),
                                QStringLiteral("x\rDELE victim.htm"), QStringLiteral("x") + QChar(0) + QStringLiteral("DELE victim.htm")}) {
        // The two delete calls pass over such a name without an exception, while SetDirectory
        // raises an error.
        EXPECT_EQ(ErrorOf([&] { client.DeleteFiles({name}); }), 0);
        EXPECT_EQ(ErrorOf([&] { client.DeleteDirectories({name}); }), 0);
        EXPECT_EQ(ErrorOf([&] { client.SetDirectory(name); }), CFtpClient::ftpErrChangeDir);
    }
    EXPECT_TRUE(QFile::exists(m_peer.PathIn(QStringLiteral("victim.htm"))));
    // Not even a part of the name was sent. PutRemote wrote victim.htm to disk directly, so it
    // leaves no entry that would upset this check.
    EXPECT_TRUE(m_peer.CommandLog().filter(QStringLiteral("victim")).isEmpty());
    EXPECT_TRUE(m_box.Text().contains(QStringLiteral("Error 15003:")));
}

// Pairs the server's mode with the matching mode of the client, since the two are separate enum
// types.
struct TlsCase {
    FtpPeer::Tls peer;
    FtpX::Security client;
};

TEST_F(FtpClientPeerTest, FtpsUploadsOverExplicitAndImplicitTls)
{
    for (const TlsCase& c : {TlsCase{FtpPeer::Tls::Explicit, FtpX::Security::Explicit},
                             TlsCase{FtpPeer::Tls::Implicit, FtpX::Security::Implicit}}) {
        SCOPED_TRACE(int(c.client));
        // Each mode needs a server started in it, so this local peer takes the place of m_peer.
        // Configure is not used because it takes m_peer's port and sets plain FTP.
        FtpPeer peer;
        FtpPeer::Options options;
        options.tls = c.peer;
        ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
        QStringList files = {Local(QStringLiteral("secure.htm"), "over tls")};
        CFtpClient client;
        FtpStatusText box;
        client.SetHOST(QStringLiteral("127.0.0.1"));
        client.SetPort(peer.Port());
        client.SetLogonName(QStringLiteral("writer"));
        client.SetLogonPassword(QStringLiteral("secret-pw"));
        client.SetConnectionType(1);
        client.SetSecurity(c.client);
        client.ResultsTextbox(&box);

        // Without the test CA the certificate is not trusted: no session, no upload.
        client.Connect();
        // A failed connection does not throw, unlike a refused log-on: it shows as a missing
        // session and a line in the box.
        EXPECT_FALSE(client.HasSession());
        EXPECT_TRUE(box.Text().endsWith(QStringLiteral("Unable to connect to the FTP server."))) << box.Text().toStdString();

        client.SetCaFile(FtpPeer::CertificateFile());
        // The same client connects again by itself, now with the test CA, so a CA file set after a
        // failed attempt still takes effect.
        client.UploadFiles(files, QStringLiteral("/"), true);
        QFile uploaded(peer.PathIn(QStringLiteral("secure.htm")));
        ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly)) << box.Text().toStdString();
        EXPECT_EQ(uploaded.readAll(), QByteArray("over tls"));
        EXPECT_FALSE(box.Text().contains(QStringLiteral("secret-pw")));
    }
}

TEST_F(FtpClientPeerTest, ExplicitTlsIsTheDefaultAndAPlainServerIsNotUsedWithoutIt)
{
    StartPeer();
    CFtpClient client;
    Configure(client);
    // Overrides the plain setting that Configure has just made.
    client.SetSecurity(FtpX::Security::Explicit);
    EXPECT_EQ(CFtpClient().Security(), FtpX::Security::Explicit);
    client.Connect();
    EXPECT_FALSE(client.HasSession());
    EXPECT_TRUE(m_box.Text().endsWith(QStringLiteral("Unable to connect to the FTP server.")));
    // The client gave up before the log-on, so the password did not cross the unencrypted link.
    EXPECT_TRUE(m_peer.CommandLog().filter(QStringLiteral("PASS")).isEmpty());
}

// The settings file's [FTP] Security is what every new client uses: a user
// of a plain server sets "plain" and uploads; older files and unknown texts
// keep explicit TLS.
TEST_F(FtpClientPeerTest, TheSettingsFileChoosesTheSecurityOfEveryNewClient)
{
    const QString settings = CommonProcs::SettingsFile();
    EXPECT_EQ(CFtpClient().Security(), FtpX::Security::Explicit) << "a file without the key";
    // Case and outer blanks do not matter. "tls" is not one of the known texts, so it ends as
    // Explicit, not as Implicit.
    const struct {
        const char* stored;
        FtpX::Security security;
    } texts[] = {
        {"plain", FtpX::Security::Plain},       {" Implicit ", FtpX::Security::Implicit},
        {"EXPLICIT", FtpX::Security::Explicit}, {"tls", FtpX::Security::Explicit},
        {"", FtpX::Security::Explicit},
    };
    for (const auto& c : texts) {
        ASSERT_TRUE(CommonProcs::WriteSetting(settings, QStringLiteral("FTP"), QStringLiteral("Security"),
                                              QString::fromLatin1(c.stored)));
        // A fresh client is built for each text, because the stored value is picked up by new
        // clients.
        EXPECT_EQ(CFtpClient().Security(), c.security) << c.stored;
    }
    for (const FtpX::Security security : {FtpX::Security::Implicit, FtpX::Security::Explicit, FtpX::Security::Plain}) {
        ASSERT_TRUE(FtpSettings::SetDefaultSecurity(security));
        EXPECT_EQ(CommonProcs::ReadSetting(settings, QStringLiteral("FTP"), QStringLiteral("Security")),
                  FtpSettings::SecurityText(security));
        EXPECT_EQ(FtpSettings::DefaultSecurity(), security);
    }

    // "plain" is stored last: a client that is not told the security uploads to a plain server.
    StartPeer();
    CFtpClient client;
    // Configure sets Plain on its own. The client's value is saved before that and put back after
    // it, so the upload depends on the settings file and not on the helper.
    const FtpX::Security chosen = client.Security();
    Configure(client);
    client.SetSecurity(chosen);
    QDir().mkpath(m_peer.PathIn(QStringLiteral("site")));
    QStringList files = {Local(QStringLiteral("plain.htm"), "over plain FTP")};
    client.UploadFiles(files, QStringLiteral("site/"), false);
    EXPECT_EQ(Remote(QStringLiteral("site/plain.htm")), QByteArray("over plain FTP")) << m_box.Text().toStdString();
    EXPECT_TRUE(m_peer.CommandLog().filter(QStringLiteral("AUTH")).isEmpty());
}

// A server that trickles a listing at 2 bytes a second (never slow enough for
// the stall check) holds the session no longer than the settings' limit of an
// operation, on the injected clock.
TEST_F(FtpClientPeerTest, ATrickledListingEndsAtTheSettingsTimeLimitOnTheInjectedClock)
{
    FtpPeer::Options options;
    options.trickleBytesPerSecond = 2;
    StartPeer(options);
    // The names alone come to 430 bytes (10 of 10 characters and 30 of 11), which is at least 215
    // seconds at 2 bytes a second. The listing therefore cannot finish before the timers below
    // have run.
    for (int i = 0; i < 40; ++i)
        PutRemote(QStringLiteral("page-%1.htm").arg(i), "x");
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("FTP"),
                                          QStringLiteral("OperationTimeLimit"), QStringLiteral("90")));
    auto clock = std::make_shared<ManualClock>();
    // This clock moves only through Advance, so the 90 seconds pass in less than one real second.
    Clock::SetInstance(clock);
    CFtpClient client;
    Configure(client);
    // Connecting comes before the timers are set, so the clock stands still during the log-on and
    // the limit is measured on the listing.
    client.Connect();
    ASSERT_TRUE(client.HasSession()) << m_box.Text().toStdString();
    const QString stopped = QStringLiteral("did not end within 90 seconds");
    // Starts as true so that the test fails if the second timer never runs.
    bool stoppedEarly = true;
    // 89'000 ms leaves the operation one second short of its limit. The second timer first notes
    // that it is still running, then adds 1'000 ms to reach exactly 90 seconds.
    QTimer::singleShot(300, [&] { clock->Advance(89'000); });
    QTimer::singleShot(700, [&] {
        stoppedEarly = m_box.Text().contains(stopped);
        clock->Advance(1'000);
    });
    const QStringList listing = client.DirListing();
    Clock::SetInstance(nullptr);
    EXPECT_FALSE(stoppedEarly);
    EXPECT_TRUE(listing.isEmpty());
    EXPECT_TRUE(m_box.Text().contains(stopped)) << m_box.Text().toStdString();
}

TEST_F(FtpClientPeerTest, ASilentServerTimesOutOnTheInjectedClockAndAnAbortEndsTheWait)
{
    FtpPeer::Options options;
    options.silent = true;
    StartPeer(options);
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    {
        CFtpClient client;
        Configure(client);
        // Past 44.5 s rounds to 44 (halves to even): still waiting; 45 s gives up.
        QTimer::singleShot(150, [&] { clock->Advance(44'400); });
        // Together with the first step this makes 45'000 ms, the point at which the client gives
        // up.
        QTimer::singleShot(500, [&] { clock->Advance(600); });
        client.Connect();
        EXPECT_FALSE(client.HasSession());
        EXPECT_TRUE(m_box.Text().endsWith(QStringLiteral("Unable to connect to the FTP server.")));
        // No log-on took place, so there is no directory to report, not even the root.
        EXPECT_EQ(client.Directory(), QString());
    }
    {
        CFtpClient client;
        Configure(client);
        // The clock is not moved in this block, so the abort is what ends the wait, not the time
        // limit.
        QTimer::singleShot(150, [&] { client.Abort(); });
        client.Connect();
        // The counter is shared by both clients, so a total of 1 also shows that the timeout above
        // sent no AbortFinished.
        EXPECT_EQ(m_events.abortFinished, 1);
        EXPECT_FALSE(client.HasSession());
        EXPECT_TRUE(m_box.Text().endsWith(QStringLiteral("Abort requested")));
        // Nothing running: the answer comes at once.
        client.Abort();
        // No event loop runs between the call and this check, so the signal was sent before Abort
        // returned.
        EXPECT_EQ(m_events.abortFinished, 2);
        EXPECT_TRUE(m_events.uploadStatus.isEmpty());
    }
}

} // namespace

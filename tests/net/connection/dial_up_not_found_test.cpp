#include "net/connection/dial_up_not_found.h"
#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/transfer_limits.h"
#include "shell/iabort_form.h"
#include "shell/imain_mdi_form.h"
#include "core/status_line.h"
#include "tests/support/local_http_server.h"
#include "tests/support/microsocks_peer.h"
#include "tests/support/peer_process.h"
#include "tests/support/tinyproxy_peer.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DialUpNotFoundTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_server.Start());
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        QDir().mkpath(PathIn(QStringLiteral("downloads")));
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        SetAbortFormFactory(nullptr);
        MainMDIFormInstance().SetStoppedFromEXEUpload(false);
        TempHomeTest::TearDown();
    }

    QString Target(const QString& name = QStringLiteral("page.htm")) const
    {
        return PathIn(QStringLiteral("downloads/") + name);
    }

    // DownloadFile with the arguments most callers pass.
    bool Download(DialUpNotFound& downloader, const QString& path, const QString& file, QString& header,
                  bool gunzip = false, qint32 sizeLimit = 0, const QString& body = {}, qint32 timeout = 30)
    {
        return downloader.DownloadFile(m_server.Url(path), file, timeout, {}, true, 0, false, header, {}, gunzip,
                                       sizeLimit, body);
    }

    LocalHttpServer m_server;
    std::shared_ptr<ScriptedPrompt> m_prompt;
};

TEST_F(DialUpNotFoundTest, DownloadsIntoTheFileAndHandsBackTheHeader)
{
    DialUpNotFound downloader;
    QString header = QStringLiteral("stale");
    ASSERT_TRUE(Download(downloader, QStringLiteral("/redirect/absolute"), Target(), header));
    EXPECT_EQ(ReadFile(Target()), QByteArray("landed"));
    EXPECT_TRUE(header.startsWith(QStringLiteral("HTTP/1.1 200 OK\r\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nContent-Length: 6\r\n")));
    EXPECT_TRUE(header.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(downloader.m_bAbortForSize);
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(PathIn(QStringLiteral("downloads"))).entryList(QDir::Files), QStringList(QStringLiteral("page.htm")));

    // A POST when a body is given.
    ASSERT_TRUE(Download(downloader, QStringLiteral("/echo"), Target(), header, false, 0, QStringLiteral("q=blue+widgets")));
    const QByteArray echo = ReadFile(Target());
    EXPECT_TRUE(echo.contains("method=POST\n"));
    EXPECT_TRUE(echo.endsWith("\n\nq=blue+widgets"));
    EXPECT_TRUE(echo.contains("header.user-agent=Mozilla/5.0"));

    // Whatever the HTTP status, a body received is a download.
    ASSERT_TRUE(Download(downloader, QStringLiteral("/status?code=404"), Target(), header));
    EXPECT_TRUE(header.startsWith(QStringLiteral("HTTP/1.1 404 Not Found\r\n")));
    EXPECT_EQ(ReadFile(Target()), QByteArray("status 404"));
}

TEST_F(DialUpNotFoundTest, WithoutFollowingARedirectComesBackAsItStands)
{
    DialUpNotFound downloader;
    QString header;
    ASSERT_TRUE(downloader.DownloadFile(m_server.Url(QStringLiteral("/redirect/relative")), Target(), 30, {}, true, 0,
                                        false, header, {}, false, 0, {}, true));
    EXPECT_TRUE(header.startsWith(QStringLiteral("HTTP/1.1 302 ")));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nLocation: landing\r\n")));
    EXPECT_EQ(ReadFile(Target()), QByteArray("moved"));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/redirect/landing")), 0);
}

TEST_F(DialUpNotFoundTest, ConnectionErrorsFailAndLeaveTheOldFile)
{
    const QString file = WriteFile(QStringLiteral("downloads/keep.htm"), "old page");
    DialUpNotFound downloader;
    QString header;
    const QString dead = QStringLiteral("http://127.0.0.1:%1/").arg(PeerProcess::FreeLoopbackPort());
    EXPECT_FALSE(downloader.DownloadFile(dead, file, 30, {}, false, 0, false, header));
    EXPECT_TRUE(header.isEmpty());
    EXPECT_TRUE(GlobalModule::LastStatusText().startsWith(QStringLiteral("Connection Error: connection refused")));
    EXPECT_EQ(ReadFile(file), QByteArray("old page"));

    // An answer without a body is no download either.
    m_server.Route(QStringLiteral("/empty"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text({});
    });
    EXPECT_FALSE(Download(downloader, QStringLiteral("/empty"), file, header));
    EXPECT_TRUE(header.startsWith(QStringLiteral("HTTP/1.1 200 OK")));
    EXPECT_EQ(ReadFile(file), QByteArray("old page"));
}

TEST_F(DialUpNotFoundTest, CompressedBodies)
{
    const QByteArray text = LocalHttpServer::CompressedText();
    struct Case {
        const char* path;
        bool gunzip;
        QByteArray expected;
    };
    const Case cases[] = {
        {"/deflate", false, text},                 // a Content-Encoding is always undone
        {"/deflate-raw", false, text},
        {"/gzip", false, text},
        {"/gzip-plain", true, text},               // gzip data without Content-Encoding: on request
        {"/gzip-plain", false, LocalHttpServer::Gzip(text)},
        {"/deflate-plain", true, LocalHttpServer::Deflate(text, false)}, // not gzip: left as it is
    };
    for (const Case& c : cases) {
        DialUpNotFound downloader;
        QString header;
        ASSERT_TRUE(Download(downloader, QString::fromLatin1(c.path), Target(), header, c.gunzip)) << c.path;
        EXPECT_EQ(ReadFile(Target()), c.expected) << c.path;
    }
}

TEST_F(DialUpNotFoundTest, SizeLimitKeepsWhatArrived)
{
    DialUpNotFound downloader;
    QString header;
    ASSERT_TRUE(Download(downloader, QStringLiteral("/large?size=300000"), Target(), header, true, 5000));
    EXPECT_TRUE(downloader.m_bAbortForSize);
    EXPECT_EQ(QFile(Target()).size(), 5000);

    // A gzip body cut by the limit is unpacked as far as it goes, and no further than the
    // limit: the unpacked file keeps it too.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "line " + QByteArray::number(i) + " of a big page with some words in it\n";
    m_server.Route(QStringLiteral("/big-gzip"), [big](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(LocalHttpServer::Gzip(big), 200, "application/x-gzip");
    });
    ASSERT_TRUE(Download(downloader, QStringLiteral("/big-gzip"), Target(), header, true, 4000));
    EXPECT_TRUE(downloader.m_bAbortForSize);
    const QByteArray partial = ReadFile(Target());
    EXPECT_EQ(partial.size(), 4000);
    EXPECT_TRUE(big.startsWith(partial));

    // The whole packed body is within the limit, the unpacked one is not.
    const qint32 limit = 100000;
    ASSERT_LT(LocalHttpServer::Gzip(big).size(), limit);
    ASSERT_TRUE(Download(downloader, QStringLiteral("/big-gzip"), Target(), header, true, limit));
    EXPECT_TRUE(downloader.m_bAbortForSize);
    EXPECT_EQ(ReadFile(Target()), big.left(limit));

    ASSERT_TRUE(Download(downloader, QStringLiteral("/landing"), Target(), header, false, 5000));
    EXPECT_FALSE(downloader.m_bAbortForSize);
}

TEST_F(DialUpNotFoundTest, HostilePeersMeetTheProgramsLimitsWhenTheCallerGivesNone)
{
    // An endless body and a gzip bomb stop at the program's size limit (default 16 MiB).
    struct Case {
        const char* path;
        bool gunzip;
    };
    for (const Case& c : {Case{"/endless", false}, Case{"/gzip-bomb", false}, Case{"/gzip-bomb-plain", true}}) {
        DialUpNotFound downloader;
        QString header;
        ASSERT_TRUE(Download(downloader, QString::fromLatin1(c.path), Target(), header, c.gunzip, 0)) << c.path;
        EXPECT_TRUE(downloader.m_bAbortForSize) << c.path;
        EXPECT_EQ(QFileInfo(Target()).size(), TransferLimits::DefaultSizeLimit) << c.path;
    }

    // A silent server with time-out 0 meets the program's time-out (here one second).
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"), QStringLiteral("TimeOut"),
                              QStringLiteral("1"));
    DialUpNotFound downloader;
    QString header;
    EXPECT_FALSE(Download(downloader, QStringLiteral("/silent"), Target(), header, false, 0, {}, 0));
    EXPECT_EQ(downloader.LastResponse().failure, HttpResponse::Failure::TimedOut);
}

TEST_F(DialUpNotFoundTest, TimeOutIsScaledByTheSettingsFactor)
{
    const QString settings = CommonProcs::SettingsFile();
    DialUpNotFound downloader;
    QString header;
    CommonProcs::WriteSetting(settings, QStringLiteral("HTTPDownload"), QStringLiteral("TimeOutFactor"), QStringLiteral("3"));
    EXPECT_TRUE(Download(downloader, QStringLiteral("/slow?ms=1200"), Target(), header, false, 0, {}, 1));
    CommonProcs::WriteSetting(settings, QStringLiteral("HTTPDownload"), QStringLiteral("TimeOutFactor"), QStringLiteral("0,5"));
    EXPECT_FALSE(Download(downloader, QStringLiteral("/slow?ms=3000"), Target(), header, false, 0, {}, 1));
    EXPECT_EQ(downloader.LastResponse().failure, HttpResponse::Failure::TimedOut);
}

TEST_F(DialUpNotFoundTest, ProgressGoesToTheStatusLine)
{
    struct Writer : GlobalModule::StatusLineWriter {
        void SetStatus(const QString& text, double value, double max, bool keep, bool) override
        {
            texts << text;
            lastValue = value;
            lastMax = max;
            keepGauge = keep;
        }
        QStringList texts;
        double lastValue = 0;
        double lastMax = 0;
        bool keepGauge = false;
    };
    auto writer = std::make_shared<Writer>();
    GlobalModule::SetStatusLineWriter(writer);
    DialUpNotFound downloader;
    downloader.KeepStatusGauge = true;
    QString header;
    ASSERT_TRUE(downloader.DownloadFile(m_server.Url(QStringLiteral("/large?size=20000")), Target(), 30,
                                        QStringLiteral("the big page"), false, 40000, false, header));
    ASSERT_FALSE(writer->texts.isEmpty());
    EXPECT_EQ(writer->texts.last(), QStringLiteral("Receiving the big page (20000 bytes of 40000)"));
    EXPECT_EQ(writer->lastValue, 20000);
    EXPECT_EQ(writer->lastMax, 40000);
    EXPECT_TRUE(writer->keepGauge);

    ASSERT_TRUE(downloader.DownloadFile(m_server.Url(QStringLiteral("/landing")), Target(), 30, QStringLiteral("x"),
                                        false, 0, false, header));
    EXPECT_EQ(writer->texts.last(), QStringLiteral("Receiving x (6 bytes)"));
    GlobalModule::SetStatusLineWriter(nullptr);
}

TEST_F(DialUpNotFoundTest, TheCancelBoxRunsTheDownloadAndCanStopIt)
{
    // The box records what it was shown; it is released after each download.
    struct Box : IAbortForm {
        bool Cancelled() const override { return cancelled; }
        void SetCancelled(bool value) override { cancelled = value; }
        qint32 RunForm(const QString& message, const QString& caption, IAbortWorker& worker) override
        {
            *shown << message << caption;
            cancelled = false;
            QTimer timer;
            if (pressCancel) {
                timer.setSingleShot(true);
                QObject::connect(&timer, &QTimer::timeout, [this] { cancelled = true; });
                timer.start(50);
            }
            return worker.Run();
        }
        bool cancelled = false;
        bool pressCancel = false;
        QStringList* shown = nullptr;
    };
    QStringList shown;
    bool pressCancel = false;
    int made = 0;
    SetAbortFormFactory([&]() {
        auto box = std::make_unique<Box>();
        box->pressCancel = pressCancel;
        box->shown = &shown;
        ++made;
        return box;
    });

    DialUpNotFound downloader;
    QString header;
    ASSERT_TRUE(downloader.DownloadFile(m_server.Url(QStringLiteral("/landing")), Target(), 30,
                                        QStringLiteral("Fetching the page"), false, 0, true, header));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Fetching the page"), QStringLiteral("Downloading ...")}));
    EXPECT_EQ(ReadFile(Target()), QByteArray("landed"));

    pressCancel = true;
    EXPECT_FALSE(downloader.DownloadFile(m_server.Url(QStringLiteral("/slow?ms=20000")), Target(), 60,
                                         QStringLiteral("Slow page"), false, 0, true, header));
    EXPECT_EQ(downloader.LastResponse().failure, HttpResponse::Failure::Cancelled);
    EXPECT_EQ(made, 2); // a fresh box for each download
    EXPECT_EQ(ReadFile(Target()), QByteArray("landed"));
}

TEST_F(DialUpNotFoundTest, TheStopButtonOfAnUpdateDownloadAsksFirst)
{
    IMainMDIForm& main = MainMDIFormInstance();
    DialUpNotFound downloader;
    QString header;

    // No: the flag is cleared and the download goes on.
    main.SetStoppedFromEXEUpload(true);
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_TRUE(Download(downloader, QStringLiteral("/slow?ms=300"), Target(), header));
    EXPECT_FALSE(main.StoppedFromEXEUpload());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().text, QStringLiteral("Are you sure you want to abort the download?"));

    // Yes: the download stops and the flag stays set for the update code.
    main.SetStoppedFromEXEUpload(true);
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(Download(downloader, QStringLiteral("/slow?ms=20000"), Target(), header));
    EXPECT_TRUE(main.StoppedFromEXEUpload());
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}

TEST_F(DialUpNotFoundTest, ConnectionSettingsChooseTheProxy)
{
    TinyProxyPeer proxy;
    ASSERT_TRUE(proxy.Start(QStringLiteral("alice"), QStringLiteral("pr0xy-pass"))) << proxy.ErrorText().toStdString();
    ASSERT_TRUE(ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), QStringLiteral("HTTP"),
                                    QStringLiteral("alice"), QStringLiteral("pr0xy-pass")));
    EXPECT_FALSE(ReadFile(CommonProcs::SettingsFile()).contains("pr0xy-pass"));

    DialUpNotFound downloader;
    QString header;
    ASSERT_TRUE(Download(downloader, QStringLiteral("/landing"), Target(), header));
    EXPECT_EQ(ReadFile(Target()), QByteArray("landed"));

    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/landing")), 1);

    // A wrong password: the proxy refuses, the server is never reached.
    ProxySettings::Save(QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), QStringLiteral("HTTP"),
                        QStringLiteral("alice"), QStringLiteral("wrong"));
    Download(downloader, QStringLiteral("/landing"), Target(), header);
    EXPECT_FALSE(downloader.LastResponse().Succeeded());
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/landing")), 1);
    // Another dialer: the proxy is not used.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("AOL"));
    EXPECT_TRUE(Download(downloader, QStringLiteral("/landing"), Target(), header));
    EXPECT_EQ(m_server.RequestCount(QStringLiteral("/landing")), 2);

    // SOCKS5 with credentials.
    MicroSocksPeer socks;
    ASSERT_TRUE(socks.Start(QStringLiteral("bob"), QStringLiteral("s0cks"))) << socks.ErrorText().toStdString();
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    ProxySettings::Save(QStringLiteral("127.0.0.1:%1").arg(socks.Port()), {}, QStringLiteral("SOCKS5"),
                        QStringLiteral("bob"), QStringLiteral("s0cks"));
    ASSERT_TRUE(Download(downloader, QStringLiteral("/echo"), Target(), header));
    EXPECT_TRUE(ReadFile(Target()).contains("method=GET"));
}

TEST_F(DialUpNotFoundTest, PerformGUnzipInPlace)
{
    const QByteArray text = LocalHttpServer::CompressedText();
    const QString packed = WriteFile(QStringLiteral("downloads/page.gz"), LocalHttpServer::Gzip(text));
    EXPECT_TRUE(DialUpNotFound::PerformGUnzip(packed));
    EXPECT_EQ(ReadFile(packed), text);

    // Not gzip data: success, the file untouched.
    EXPECT_TRUE(DialUpNotFound::PerformGUnzip(packed));
    EXPECT_EQ(ReadFile(packed), text);
    const QString tiny = WriteFile(QStringLiteral("downloads/tiny"), "x");
    EXPECT_TRUE(DialUpNotFound::PerformGUnzip(tiny));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // No path, no folder: False without a message.
    EXPECT_FALSE(DialUpNotFound::PerformGUnzip(QString()));
    EXPECT_FALSE(DialUpNotFound::PerformGUnzip(QStringLiteral("page.gz")));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // Damaged gzip data: the message, False, the file kept.
    QByteArray damaged = LocalHttpServer::Gzip(text);
    damaged[25] = char(damaged[25] ^ 0x3c);
    const QString bad = WriteFile(QStringLiteral("downloads/bad.gz"), damaged);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(DialUpNotFound::PerformGUnzip(bad));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("GUnzip Error"));
    EXPECT_EQ(ReadFile(bad), damaged);
}

} // namespace

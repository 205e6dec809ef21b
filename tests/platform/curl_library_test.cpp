#include "platform/curl_library.h"
#include "platform/ftp_x.h"
#include "platform/http_client.h"
#include "tests/support/child_exit.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace curl_library_test {

// Whether a libcurl file is mapped into this process.
bool LibcurlMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("/libcurl");
}

// The text of the Done that ends FtpX's log-on to host.
QString FtpConnectText(const QString& host)
{
    FtpX ftp;
    ftp.Host = host;
    ftp.UserName = QStringLiteral("anonymous");
    QString text = QStringLiteral("(no answer)");
    QEventLoop loop;
    QObject::connect(&ftp, &FtpX::Done, &loop, [&](qint32, qint32 code, const QString& errorText) {
        text = QString::number(code) + QLatin1Char(' ') + errorText;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    ftp.Connect();
    loop.exec();
    return text;
}

// In a process of its own: no libcurl before the first client, a transfer
// through the library that client loaded, libcurl there after it.
[[noreturn]] void TransferThroughLibcurlLoadedOnFirstUse()
{
    QStringList faults;
    LocalHttpServer server;
    if (!server.Start())
        faults << QStringLiteral("no server");
    if (LibcurlMapped() || CurlLibrary::Loaded() || !CurlLibrary::Problem().isEmpty())
        faults << QStringLiteral("libcurl was there before any client");
    // An address already in its normal form needs no libcurl either.
    if (HttpClient::NormalizeUrl(QStringLiteral("http://example.com/a")) != QLatin1String("http://example.com/a") ||
        LibcurlMapped())
        faults << QStringLiteral("a normal address loaded libcurl");
    {
        HttpClient client;
        HttpRequest request;
        request.url = server.Url(QStringLiteral("/landing"));
        request.timeoutMs = 10000;
        const HttpResponse response = client.Execute(request);
        if (response.statusCode != 200 || response.body != "landed" ||
            response.failure != HttpResponse::Failure::None)
            faults << QStringLiteral("the transfer failed: ") + response.failureText;
    }
    if (!LibcurlMapped() || !CurlLibrary::Loaded() || !CurlLibrary::Problem().isEmpty())
        faults << QStringLiteral("libcurl is not loaded after a transfer");
    if (HttpClient::NormalizeUrl(QStringLiteral("HTTP://Example.COM")) != QLatin1String("http://example.com/"))
        faults << QStringLiteral("an address is not normalised through libcurl");
    EndChild(faults);
}

// In a process of its own: file (in a new folder, or a bare library name)
// loaded in place of libcurl; every transfer fails with a text that says so and
// names the reason, matching reasonPattern.
[[noreturn]] void TransferWithoutLibcurl(const QString& file, const QString& reasonPattern)
{
    QStringList faults;
    // Files of the folder stand for themselves; a bare name is looked up as a library.
    QTemporaryDir folder;
    QFile notALibrary(folder.filePath(QStringLiteral("libcurl.so.4")));
    if (!notALibrary.open(QIODevice::WriteOnly) || notALibrary.write("no library at all\n") <= 0)
        faults << QStringLiteral("no file");
    notALibrary.close();
    const QString path = file.startsWith(QLatin1String("libz")) ? file : folder.filePath(file);
    qputenv("RANKWRIGHT_LIBCURL", QFile::encodeName(path));
    const QRegularExpression said(QStringLiteral("^libcurl could not be loaded \\((.*)\\)$"));
    const QRegularExpression reason(reasonPattern);
    const auto check = [&](const QString& what, const QString& text, const QString& before,
                           const QString& after) {
        const QRegularExpressionMatch match = said.match(text.mid(before.size()).chopped(after.size()));
        if (!text.startsWith(before) || !text.endsWith(after) || !match.hasMatch() ||
            !match.captured(1).contains(reason))
            faults << what + QStringLiteral(" failed with: ") + text;
    };

    LocalHttpServer server;
    if (!server.Start())
        faults << QStringLiteral("no server");
    HttpClient client;
    HttpRequest request;
    request.url = server.Url(QStringLiteral("/landing"));
    request.timeoutMs = 10000;
    // A second request on the same client fails alike.
    for (int round = 0; round < 2; ++round) {
        const HttpResponse response = client.Execute(request);
        if (response.failure != HttpResponse::Failure::Other || response.statusCode != 0 ||
            !response.body.isEmpty())
            faults << QStringLiteral("the transfer did not fail");
        check(QStringLiteral("HTTP"), response.failureText, QStringLiteral("transfer failure: "), {});
    }
    if (server.RequestCount(QStringLiteral("/landing")) != 0)
        faults << QStringLiteral("a request reached the server");
    check(QStringLiteral("FTP"), FtpConnectText(QStringLiteral("127.0.0.1")), QStringLiteral("15002 "),
          QStringLiteral("."));
    // Without libcurl an address that is not normal stays as it is.
    if (HttpClient::NormalizeUrl(QStringLiteral("HTTP://Example.COM")) != QLatin1String("HTTP://Example.COM"))
        faults << QStringLiteral("an address changed without libcurl");
    if (CurlLibrary::Loaded() || LibcurlMapped())
        faults << QStringLiteral("the library counts as loaded");
    folder.remove();
    EndChild(faults);
}

class CurlLibraryTest : public ::testing::Test {
protected:
    // Each case runs in a fresh process of this program (the death test's
    // "threadsafe" style starts it anew), where no test before it loaded libcurl.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CurlLibraryTest, LibcurlComesIntoTheProcessWithTheFirstClientAndCarriesItsTransfers)
{
    EXPECT_EXIT(TransferThroughLibcurlLoadedOnFirstUse(), ::testing::ExitedWithCode(0), "all well");
}

TEST_F(CurlLibraryTest, ALibraryThatCannotBeLoadedFailsEveryTransferWithItsReason)
{
    // Which file is loaded in place of libcurl, and what the failure says of it.
    struct Case {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("missing/libcurl.so.4"), QStringLiteral("missing/libcurl.so.4: cannot open shared object file")},
        {QStringLiteral("libcurl.so.4"), QStringLiteral("libcurl.so.4: (invalid ELF header|file too short)")},
        // A library, but no libcurl.
        {QStringLiteral("libz.so.1"), QStringLiteral("^libz.so.1 has no curl_global_init$")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EXIT(TransferWithoutLibcurl(c.file, c.reason), ::testing::ExitedWithCode(0), "all well");
    }
}

} // namespace curl_library_test

// E-mailing a 50 MB results folder: CEmail::Send (MIME, Base64, the nested
// event loop) against a plain QTcpSocket writing the same SMTP dialogue and
// the same message bytes, both to an in-process SMTP server in a thread of
// its own that answers the dialogue and discards the message.
//
// BM_EmailSend and BM_PlainSocket report the time per message and the rise of
// the peak resident memory (VmHWM, reset through /proc/self/clear_refs before
// each run); the *Stall runs have the server stop reading for 5 s after 8 MB
// of the message and report the CPU the process used during that stall. The
// program prints the ratio and the figures at its end.
//
// The folder is written beside the program (the build folder) and deleted at
// the end; the message bytes of the plain socket are those the server caught
// from one CEmail send before the runs.
#include "bench_stats.h"
#include "mail_ftp/email.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>

namespace {

using BenchStats::StatusKb;

constexpr int FileCount = 50;
constexpr qint64 FileSize = 1024 * 1024;
constexpr qint64 StallAfter = 8 * 1024 * 1024;
constexpr int StallMs = 5000;
constexpr qint64 PlainHighWater = 256 * 1024;
constexpr qint64 PlainBlock = 48 * 1024;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident set of the process in kB.
qint64 PeakKb()
{
    return StatusKb("VmHWM:");
}

// Sets the peak back to the present resident set, so that a run's rise is its own.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// What the server shares with the runs.
std::atomic<quint16> g_port{0};
std::atomic<bool> g_stall{false};          // the next message stalls after StallAfter bytes
std::atomic<double> g_stallCpuSeconds{0};  // the CPU of the process during the last stall
std::atomic<qint64> g_lastMessageBytes{0};
QString g_capturePath;                     // when set, the next message is written there
std::atomic<bool> g_capture{false};

// One SMTP link on the server's side: replies to every command, swallows
// the message up to its end mark, and on request stops reading for a while.
class ServerLink : public QObject {
public:
    explicit ServerLink(QTcpSocket* socket) : m_socket(socket)
    {
        // A small buffer: not reading means the sender's writes back up.
        m_socket->setReadBufferSize(64 * 1024);
        connect(m_socket, &QTcpSocket::readyRead, this, &ServerLink::Read);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] {
            m_socket->deleteLater();
            deleteLater();
        });
        m_socket->write("220 bench.test ESMTP\r\n");
    }

private:
    void Read()
    {
        while (!m_paused && m_socket->bytesAvailable() > 0) {
            QByteArray chunk = m_socket->read(64 * 1024);
            if (m_inData)
                chunk = Swallow(chunk);
            if (!m_inData)
                Commands(chunk);
        }
    }

    // Takes message bytes; returns what follows the end mark (commands).
    QByteArray Swallow(const QByteArray& chunk)
    {
        const QByteArray joined = m_tail + chunk;
        const qsizetype mark = joined.indexOf("\r\n.\r\n");
        qsizetype used = chunk.size();
        if (mark >= 0)
            used = mark + 5 - m_tail.size();
        if (m_capture)
            m_capture->write(chunk.left(used));
        m_dataBytes += used;
        if (mark >= 0) {
            m_inData = false;
            g_lastMessageBytes = m_dataBytes;
            if (m_capture) {
                m_capture->close();
                m_capture.reset();
            }
            m_socket->write("250 2.0.0 accepted\r\n");
            return chunk.mid(used);
        }
        m_tail = joined.right(4);
        if (m_stallPending && m_dataBytes >= StallAfter) {
            m_stallPending = false;
            m_paused = true;
            const double start = CpuSeconds();
            QTimer::singleShot(StallMs, Qt::PreciseTimer, this, [this, start] {
                g_stallCpuSeconds = CpuSeconds() - start;
                m_paused = false;
                Read();
            });
        }
        return {};
    }

    void Commands(const QByteArray& bytes)
    {
        m_line += bytes;
        qsizetype end;
        while (!m_inData && (end = m_line.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_line.left(end).toUpper();
            m_line.remove(0, end + 2);
            if (line.startsWith("EHLO") || line.startsWith("HELO")) {
                m_socket->write("250-bench.test\r\n250 8BITMIME\r\n");
            } else if (line.startsWith("DATA")) {
                m_socket->write("354 end with <CRLF>.<CRLF>\r\n");
                m_inData = true;
                m_dataBytes = 0;
                m_tail = "\r\n";  // the mark may follow the command's own line end
                m_stallPending = g_stall.exchange(false);
                if (g_capture.exchange(false)) {
                    m_capture = std::make_unique<QFile>(g_capturePath);
                    if (!m_capture->open(QIODevice::WriteOnly))
                        m_capture.reset();
                }
                const QByteArray rest = m_line;
                m_line.clear();
                Commands(Swallow(rest));
            } else if (line.startsWith("QUIT")) {
                m_socket->write("221 bye\r\n");
                m_socket->disconnectFromHost();
                return;
            } else {
                m_socket->write("250 OK\r\n");
            }
        }
    }

    QTcpSocket* m_socket;
    QByteArray m_line;
    QByteArray m_tail;
    bool m_inData = false;
    bool m_paused = false;
    bool m_stallPending = false;
    qint64 m_dataBytes = 0;
    std::unique_ptr<QFile> m_capture;
};

class ServerThread : public QThread {
protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                new ServerLink(socket);
        });
        g_port = server.serverPort();
        exec();
    }
};

QString g_folder;
QStringList g_files;

void MakeFolder()
{
    g_folder = QCoreApplication::applicationDirPath() + QStringLiteral("/email_send_bench_results");
    QDir(g_folder).removeRecursively();
    QDir().mkpath(g_folder);
    QRandomGenerator random(24);
    // Report pages: HTML text with a share of bytes that do not compress.
    for (int i = 0; i < FileCount; ++i) {
        const QString path = g_folder + QStringLiteral("/report%1.htm").arg(i + 1, 2, 10, QLatin1Char('0'));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block;
        while (block.size() < FileSize) {
            block += "<tr><td>keyword " + QByteArray::number(random.bounded(100000)) + "</td><td>"
                + QByteArray::number(random.generate(), 16) + "</td></tr>\r\n";
        }
        block.truncate(FileSize);
        file.write(block);
        g_files << path;
    }
}

void SendWithEmail()
{
    CEmail mail;
    mail.SetSMTPserver(QStringLiteral("127.0.0.1"));
    mail.SetSMTPport(g_port);
    mail.SetSMTPsecurity(SmtpSecurity::None);
    mail.SpecifySender(QStringLiteral("reports@example.com"), QStringLiteral("Reports"));
    mail.AddRecipient(QStringLiteral("owner@example.com"), QString());
    mail.SetSubject(QStringLiteral("Rankings for example.com"));
    mail.SetBody(QStringLiteral("The reports are attached to this message.\r\n"));
    for (const QString& file : g_files)
        mail.AddAttachment(file);
    mail.Send(true);
    if (mail.ErrorNumber() != 0)
        std::fprintf(stderr, "CEmail failed: %s\n", qPrintable(mail.ErrorDescription()));
}

bool ReadReply(QTcpSocket& socket, const char* code)
{
    QByteArray reply;
    for (;;) {
        if (reply.endsWith("\r\n")) {
            const qsizetype before = reply.lastIndexOf("\r\n", reply.size() - 3);
            const QByteArray last = reply.mid(before < 0 ? 0 : before + 2, 4);
            if (last.size() == 4 && last[3] == ' ')
                return last.startsWith(code);
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(60000))
            return false;
        reply += socket.readAll();
    }
}

bool Command(QTcpSocket& socket, const QByteArray& line, const char* code)
{
    socket.write(line + "\r\n");
    return ReadReply(socket, code);
}

// The same dialogue and message bytes, written by a plain socket with the same write limit.
bool SendWithPlainSocket(const QString& message)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, g_port);
    if (!socket.waitForConnected(10000) || !ReadReply(socket, "220") || !Command(socket, "EHLO bench", "250")
        || !Command(socket, "MAIL FROM:<reports@example.com>", "250")
        || !Command(socket, "RCPT TO:<owner@example.com>", "250") || !Command(socket, "DATA", "354"))
        return false;
    QFile file(message);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        socket.write(file.read(PlainBlock));
        while (socket.bytesToWrite() > PlainHighWater)
            socket.waitForBytesWritten(60000);
    }
    while (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(60000);
    return ReadReply(socket, "250") && Command(socket, "QUIT", "221");
}

QString g_message;
double g_emailMs = 0;
double g_plainMs = 0;
qint64 g_emailRiseKb = 0;
qint64 g_plainRiseKb = 0;
double g_emailStallCpu = -1;
double g_plainStallCpu = -1;

template <typename Run>
void Measure(benchmark::State& state, Run run, double& msOut, qint64& riseOut)
{
    double best = 0;
    qint64 rise = 0;
    for (auto _ : state) {
        ResetPeak();
        const qint64 before = PeakKb();
        QElapsedTimer timer;
        timer.start();
        run();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        best = best == 0 ? ms : std::min(best, ms);
        rise = std::max(rise, PeakKb() - before);
    }
    msOut = best;
    riseOut = rise;
    state.counters["best_ms"] = best;
    state.counters["peak_rise_kB"] = static_cast<double>(rise);
    state.SetBytesProcessed(state.iterations() * g_lastMessageBytes.load());
}

void BM_EmailSend(benchmark::State& state)
{
    Measure(state, SendWithEmail, g_emailMs, g_emailRiseKb);
}
BENCHMARK(BM_EmailSend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainSocket(benchmark::State& state)
{
    Measure(state, [] {
        if (!SendWithPlainSocket(g_message))
            std::fprintf(stderr, "the plain socket's dialogue failed\n");
    }, g_plainMs, g_plainRiseKb);
}
BENCHMARK(BM_PlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

template <typename Run>
void MeasureStall(benchmark::State& state, Run run, double& cpuOut)
{
    for (auto _ : state) {
        g_stallCpuSeconds = -1;
        g_stall = true;
        run();
    }
    cpuOut = g_stallCpuSeconds;
    state.counters["stall_cpu_ms"] = cpuOut * 1000;
}

void BM_EmailSendStall(benchmark::State& state)
{
    MeasureStall(state, SendWithEmail, g_emailStallCpu);
}
BENCHMARK(BM_EmailSendStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlainSocketStall(benchmark::State& state)
{
    MeasureStall(state, [] { SendWithPlainSocket(g_message); }, g_plainStallCpu);
}
BENCHMARK(BM_PlainSocketStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    ServerThread server;
    server.start();
    while (g_port == 0)
        QThread::msleep(5);

    MakeFolder();
    g_message = g_folder + QStringLiteral("/message.eml");
    g_capturePath = g_message;
    g_capture = true;
    // The first send, in a process that has sent nothing yet.
    ResetPeak();
    const qint64 coldBefore = PeakKb();
    const bool peakResets = coldBefore <= StatusKb("VmRSS:") + 64;
    SendWithEmail();
    std::printf("first CEmail send: peak memory rise %lld kB (peak reset %s)\n",
                static_cast<long long>(PeakKb() - coldBefore), peakResets ? "works" : "unavailable: rises are upper bounds");
    std::printf("results folder %d x %lld bytes; message %lld bytes on the wire\n", FileCount,
                static_cast<long long>(FileSize), static_cast<long long>(QFileInfo(g_message).size()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_emailMs > 0 && g_plainMs > 0) {
        std::printf("send of the folder: CEmail %.0f ms, plain QTcpSocket %.0f ms: ratio %.2f\n", g_emailMs, g_plainMs,
                    g_emailMs / g_plainMs);
        std::printf("peak memory rise: CEmail %lld kB, plain QTcpSocket %lld kB\n",
                    static_cast<long long>(g_emailRiseKb), static_cast<long long>(g_plainRiseKb));
    }
    if (g_emailStallCpu >= 0 || g_plainStallCpu >= 0)
        std::printf("CPU during a %d s stall of the server: CEmail %.1f ms, plain QTcpSocket %.1f ms\n", StallMs / 1000,
                    g_emailStallCpu * 1000, g_plainStallCpu * 1000);

    QDir(g_folder).removeRecursively();
    server.quit();
    server.wait();
    return 0;
}

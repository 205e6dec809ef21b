/*
 * Drives the shared TraceLog through its settings, through TraceScope objects and through Qt's
 * message handler, then reads back the log file or the recent lines it keeps. The log is reached
 * through Instance(), so settings and lines last beyond the statement that made them, and a test
 * that expects the defaults needs them in force when it starts. Clock is replaced in the same
 * program-wide way where a stamp has to be predictable.
 */
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/qt_messages.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"

#include <QFile>

namespace {

class TraceLogTest : public TempHomeTest {};

TEST_F(TraceLogTest, SecretArgumentsNeverReachTheLog)
{
    TraceLog::Settings settings;
    settings.writeToDisk = 2; // entries and exits too
    TraceLog::Instance().Configure(settings);
    {
        // The inner block destroys the scope before the file is read; the "exit" line expected
        // below depends on that.
        TraceScope trace(QStringLiteral("CEmail"), QStringLiteral("Function Send"),
                         {{QStringLiteral("sUser"), QStringLiteral("alice")},
                          {QStringLiteral("sPassword"), QStringLiteral("hunter2-secret")},
                          {QStringLiteral("sApiKey"), QStringLiteral("k-123456")},
                          {QStringLiteral("sKeyword"), QStringLiteral("blue widgets")}});
        trace.Error(AppError(5, QStringLiteral("failed"), QStringLiteral("CEmail")));
    }
    const QByteArray log = ReadFile(TraceLog::Instance().LogFilePath());
    EXPECT_TRUE(log.contains("alice"));
    // "sKeyword" contains "Key" just as "sApiKey" does, so this guards against hiding values by
    // too short a part of the argument's name.
    EXPECT_TRUE(log.contains("blue widgets"));
    EXPECT_FALSE(log.contains("hunter2-secret"));
    EXPECT_FALSE(log.contains("k-123456"));
    EXPECT_TRUE(log.contains("error 5 in CEmail.Function Send: failed"));
    EXPECT_TRUE(log.contains("exit CEmail.Function Send"));
}

TEST_F(TraceLogTest, LogLivesInUserDataFolderAndObeysWriteToDisk)
{
    EXPECT_EQ(TraceLog::Instance().LogFilePath(), PathIn(QStringLiteral("scerror.log")));

    // Default: errors only, no entries.
    {
        TraceScope trace(QStringLiteral("M"), QStringLiteral("P"), {{QStringLiteral("a"), 1}});
        trace.Error(7, QStringLiteral("boom"));
    }
    QByteArray log = ReadFile(TraceLog::Instance().LogFilePath());
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_FALSE(log.contains("enter M.P"));

    TraceLog::Settings off;
    off.writeToDisk = 0;
    // A file name not used before makes its absence meaningful, since scerror.log already holds
    // the "boom" line. With writeToDisk at 0 the error still has to appear among the recent lines.
    off.logFile = PathIn(QStringLiteral("other.log"));
    TraceLog::Instance().Configure(off);
    TraceLog::Instance().ReportError(QStringLiteral("M"), QStringLiteral("P"), 1, QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(off.logFile));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().last().contains(QStringLiteral("error 1")));
}

TEST_F(TraceLogTest, StampsComeFromTheInjectedClock)
{
    // A fixed time allows the whole line to be compared, including the zero-padded stamp and the
    // single blank before the text.
    Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))));
    TraceLog::Instance().Note(QStringLiteral("hello"));
    EXPECT_EQ(TraceLog::Instance().RecentLines().last(), QStringLiteral("2001-02-03 04:05:06 hello"));
}

TEST_F(TraceLogTest, DisplayModeMinusOneTurnsHandlingOff)
{
    TraceLog::Settings settings;
    settings.displayMode = -1;
    TraceLog::Instance().Configure(settings);
    EXPECT_FALSE(TraceLog::Instance().ErrorHandlingOn());
}

// The boundary catch of a routine: reported and swallowed with handling on,
// passed on to the caller unchanged (same type, same number) with it off.
TEST_F(TraceLogTest, ReportOrRethrowFollowsTheHandlingSwitch)
{
    const auto failing = [] {
        TraceScope trace(QStringLiteral("M"), QStringLiteral("P"));
        try {
            throw AppError(53, QStringLiteral("File not found"), QStringLiteral("M"));
        } catch (const AppError& error) {
            // With handling on, this call returns and the lambda goes on to -1; with it off, the
            // exception leaves the lambda from here.
            trace.ReportOrRethrow(error);
        }
        return -1;
    };
    EXPECT_EQ(failing(), -1);
    EXPECT_TRUE(TraceLog::Instance().RecentLines().last().contains(QStringLiteral("error 53")));

    TraceLog::Settings settings;
    settings.displayMode = -1;
    TraceLog::Instance().Configure(settings);
    try {
        failing();
        // ADD_FAILURE records the failure without throwing, so a normal return from failing()
        // cannot let the test pass unnoticed.
        ADD_FAILURE() << "the error should have reached the caller";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 53);
    }
}

// Qt's own messages routed to the trace log: warnings and critical messages
// become its lines, debug messages are dropped.
TEST_F(TraceLogTest, QtWarningsBecomeLinesOfTheTraceLog)
{
    QtMessages::RouteToTraceLog();
    // Emptying the recent lines first lets the count of 1 below prove two things: the warning
    // arrived and the debug message did not.
    TraceLog::Instance().ClearRecent();
    qDebug("a debug line nobody needs");
    qWarning("QFont::setPointSize: Point size <= 0 (-1), must be greater than 0");
    const QStringList lines = TraceLog::Instance().RecentLines();
    // The handler is process-wide, so Qt's default is put back before the assertion, which leaves
    // the function at once when it fails and would skip a later reset.
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(
        QStringLiteral("Qt warning: QFont::setPointSize: Point size <= 0 (-1), must be greater than 0")))
        << lines.at(0).toStdString();
}

} // namespace

#include "core/scheduler_log.h"
#include "core/file_lock.h"
#include "platform/clock.h"
#include "platform/text_codec.h"
#include "reports/report_resources.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString Full = QStringLiteral(R"(<td align="center" style="border:'1px solid black'; padding: 3px;">&nbsp;)");
const QString Banded =
    QStringLiteral(R"(<td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;">&nbsp;)");
const QString Prefix = QStringLiteral(R"(       <tr class="blk_Font_11px">)") + Full;

class SchedulerLogTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::ResetReportResources();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        Clock::SetInstance(m_clock);
    }
    void TearDown() override
    {
        GlobalModule::ResetReportResources();
        TempHomeTest::TearDown();
    }

    static QStringList LogLines()
    {
        const QByteArray bytes = ReadFile(GlobalModule::SchedulerLogFile());
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    static QStringList Rows()
    {
        QStringList rows;
        for (const QString& line : LogLines()) {
            if (line.startsWith(Prefix))
                rows << line;
        }
        return rows;
    }
    // The five cell texts of a row, after their opening "&nbsp;".
    static QStringList Cells(const QString& row)
    {
        QStringList cells;
        static const QRegularExpression cell(QStringLiteral(R"(padding: 3px;">&nbsp;(.*?)</td>)"));
        auto it = cell.globalMatch(row);
        while (it.hasNext())
            cells << it.next().captured(1);
        return cells;
    }

    std::shared_ptr<ManualClock> m_clock;
};

TEST_F(SchedulerLogTest, FirstCallWritesHeadOneRowAndTailInUtf8)
{
    ASSERT_EQ(Prefix.size(), 106);
    ASSERT_EQ(Full.size(), 73);
    ASSERT_EQ(Banded.size(), 110);

    GlobalModule::UpdateLog(QStringLiteral("C:\\Missions\\Café.rwm"), QStringLiteral("START(Café.rwm)"),
                            QStringLiteral("Failed"));

    const QByteArray bytes = ReadFile(GlobalModule::SchedulerLogFile());
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(TextCodec::IsValidUtf8(bytes));
    EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.first(), QStringLiteral(R"(<!doctype html public "-//W3C//DTD HTML 4.01 Transitional//EN">)"));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(    <meta http-equiv="Content-Type" content="text/html;charset=utf-8" xmlns="">)")));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(    <CENTER class="blk_Font_11px">Created on 2026-03-04 05:06:07<BR><BR>)")));
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), Prefix + QStringLiteral("2026-03-04 05:06:07</td>") + Banded + QStringLiteral("Café.rwm</td>") + Full
                                + QStringLiteral("START(Café.rwm)</td>") + Banded + QStringLiteral("Failed</td>") + Full
                                + QStringLiteral("&nbsp;</td></tr>"));
    // The row sits between the headings and the tail.
    const int rowAt = int(lines.indexOf(rows.first()));
    EXPECT_EQ(lines.at(rowAt - 1), QStringLiteral("        </tr>"));
    EXPECT_EQ(lines.at(rowAt + 1), QStringLiteral("        <tr>"));
}

TEST_F(SchedulerLogTest, FieldsAreEscapedAndTheLinkOnlyFollowsCompleted)
{
    struct Case {
        const char* mission;
        const char* message;
        const char* status;
        const char* report;
        QStringList cells; // mission, message, status, link
    };
    const QString link = QStringLiteral(R"(<a href="file:///tmp/My%20Reports/run%201.htm">View</a>)");
    const QList<Case> cases{
        {"", "&nbsp;", "", "", {"&nbsp;", "&nbsp;", "&nbsp;", "&nbsp;"}},
        {"/missions/a<b>.rwm", "<script>alert('x')</script> & more", "Failed", "",
         {"a&lt;b&gt;.rwm", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more", "Failed", "&nbsp;"}},
        {"C:\\m\\x.rwm", "line one\r\nline \"two\"", "Completed", "  /tmp/My Reports/run 1.htm ",
         {"x.rwm", "line one<br>line &quot;two&quot;", "Completed", link}},
        {"x.rwm", "", "completed", "/tmp/My Reports/run 1.htm", {"x.rwm", "&nbsp;", "completed", "&nbsp;"}},
        {"x.rwm", "&nbsp;", "Completed", "", {"x.rwm", "&nbsp;", "Completed", "&nbsp;"}},
        {"", "<font color=\"red\">Version 5 <b>now</b></font>", "", "",
         {"&nbsp;", "<font color=\"red\">Version 5 &lt;b&gt;now&lt;/b&gt;</font>", "&nbsp;", "&nbsp;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QFile::remove(GlobalModule::SchedulerLogFile());
        GlobalModule::SetLastReportFile(QString::fromUtf8(c.report));
        GlobalModule::UpdateLog(QString::fromUtf8(c.mission), QString::fromUtf8(c.message), QString::fromUtf8(c.status));
        const QStringList rows = Rows();
        ASSERT_EQ(rows.size(), 1);
        const QStringList cells = Cells(rows.first());
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(cells.mid(1), c.cells);
    }
}

TEST_F(SchedulerLogTest, RowsAreCarriedOverNewestFirst)
{
    for (int i = 1; i <= 10; ++i) {
        GlobalModule::UpdateLog(QStringLiteral("m%1.rwm").arg(i), QString(), QStringLiteral("Completed"));
        m_clock->Advance(60 * 1000);
    }
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Cells(rows.at(i)).at(1), QStringLiteral("m%1.rwm").arg(10 - i));
    EXPECT_EQ(Cells(rows.first()).at(0), QStringLiteral("2026-03-04 05:15:07"));
    // Exactly one head and one tail.
    EXPECT_EQ(LogLines().count(QStringLiteral("</html>")), 1);
    EXPECT_EQ(LogLines().count(QStringLiteral("<head>")), 1);
}

TEST_F(SchedulerLogTest, OldLinesAreConvertedKeptOrDropped)
{
    const QString earlierOpen = QStringLiteral(
        R"(        <tr><td align="center" style="border:'1px solid black'; padding: 3px;"><font face="Arial, Helvetica, sans-serif">&nbsp;)");
    const QString ff = QStringLiteral(R"(<font face="Arial, Helvetica, sans-serif">&nbsp;)");
    const QString earlierRest =
        QStringLiteral(R"(</font></td><td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;">)") + ff
        + QStringLiteral(R"(a.rwm</font></td><td align="center" style="border:'1px solid black'; padding: 3px;" >)") + ff
        + QStringLiteral(R"(msg</font></td><td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;" >)") + ff
        + QStringLiteral(R"(Failed</font></td><td align="center" style="border:'1px solid black'; padding: 3px;">)") + ff
        + QStringLiteral("&nbsp;</font></td></tr>");
    const QString earlierConverted = Prefix + QStringLiteral("1/5/2026 3:04:05 PM</td>") + Banded + QStringLiteral("a.rwm</td>") + Full
                                     + QStringLiteral("msg</td>") + Banded + QStringLiteral("Failed</td>") + Full
                                     + QStringLiteral("&nbsp;</td></tr>");
    const QString oldest = QStringLiteral("<TR><TD NOWRAP><FONT SIZE=-1>1/5/2003 3:04:05 PM</FONT></TD><TD>a.rwm</TD><TD>msg</TD><TD>Failed</TD></TR>");
    const QString oldestConverted = QStringLiteral(
        R"(        <tr><td nowrap style="border-left:'1px solid black'; border-right:'1px solid #BBBBBB'; padding: 3px;"><font size="-1">)"
        R"(1/5/2003 3:04:05 PM</font></td><td style="border-right:'1px solid #BBBBBB'; padding: 3px;">a.rwm</td>)"
        R"(<td style="border-right:'1px solid #BBBBBB'; padding: 3px;">msg</td>)"
        R"(<td style="border-right:'1px solid black'; padding: 3px;">Failed</td></tr>)");
    const QString current = Prefix + QStringLiteral("2026-01-02 03:04:05</td>") + Banded + QStringLiteral("b.rwm</td>");
    const QString currentOtherLocale = Prefix + QStringLiteral("02.01.2026 03:04</td>") + Banded + QStringLiteral("b.rwm</td>");
    const QString currentNoEnd = Prefix + QStringLiteral("2026-01-02");
    const QString earlierNoDate = earlierOpen + QStringLiteral("sometime") + earlierRest;
    const QString oldestNoEnd = QStringLiteral("<TR><TD NOWRAP><FONT SIZE=-1>1/5/2003");

    struct Case {
        QString line;
        bool keep;
        QString result;
    };
    const QList<Case> cases{
        {current, true, current},
        {currentOtherLocale, true, currentOtherLocale}, // an unreadable date is carried over as it stands
        {currentNoEnd, true, currentNoEnd},
        {earlierOpen + QStringLiteral("1/5/2026 3:04:05 PM") + earlierRest, true, earlierConverted},
        {earlierConverted, true, earlierConverted},
        {earlierNoDate, true, earlierNoDate},
        {oldest, true, oldestConverted},
        {oldestConverted, true, oldestConverted},
        {oldestNoEnd, true, oldestNoEnd},
        {QStringLiteral("<html>"), false, {}},
        {QStringLiteral("        <tr>"), false, {}},
        {QStringLiteral("       <tr class=\"blk_Font_11px\">"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        bool keep = !c.keep;
        const QString result = GlobalModule::CarryOverLogLine(c.line, &keep);
        EXPECT_EQ(keep, c.keep);
        if (c.keep) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST_F(SchedulerLogTest, AnOldAnsiLogIsReadAndRewrittenInUtf8)
{
    const QString oldRow = QStringLiteral("<TR><TD NOWRAP><FONT SIZE=-1>1/5/2003 3:04:05 PM</FONT></TD><TD>Caf\u00e9.rwm</TD><TD>Failed</TD></TR>");
    QByteArray old = "<html>\r\n<body>\r\n<TABLE>\r\n";
    old += TextCodec::Encode(oldRow, TextCodec::Windows1252) + "\r\n</TABLE>\r\n</body>\r\n</html>\r\n";
    ASSERT_FALSE(TextCodec::IsValidUtf8(old));
    WriteFile(QStringLiteral("Scheduler.htm"), old);

    GlobalModule::UpdateLog(QStringLiteral("new.rwm"), QString(), QStringLiteral("Failed"));
    const QByteArray bytes = ReadFile(GlobalModule::SchedulerLogFile());
    EXPECT_TRUE(TextCodec::IsValidUtf8(bytes));
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.count(QStringLiteral("<html>")), 1);
    const qsizetype converted = lines.indexOf(QRegularExpression(QStringLiteral("^        <tr><td nowrap.*Caf\u00e9\\.rwm.*")));
    ASSERT_GE(converted, 0);
    EXPECT_EQ(lines.at(converted - 1), Rows().first());

    // The next update keeps the converted row.
    GlobalModule::UpdateLog(QStringLiteral("newer.rwm"), QString(), QStringLiteral("Failed"));
    EXPECT_EQ(LogLines().filter(QStringLiteral("Caf\u00e9.rwm")).size(), 1);
    EXPECT_EQ(Rows().size(), 2);
}

TEST_F(SchedulerLogTest, ALogLockedTooLongKeepsItsContent)
{
    GlobalModule::UpdateLog(QStringLiteral("first.rwm"), QString(), QStringLiteral("Failed"));
    const QByteArray before = ReadFile(GlobalModule::SchedulerLogFile());

    FileLock holder(GlobalModule::SchedulerLogFile());
    ASSERT_EQ(holder.TryLock(FileLock::Mode::Exclusive), FileLock::Outcome::Held);
    GlobalModule::UpdateLog(QStringLiteral("second.rwm"), QString(), QStringLiteral("Failed"));
    EXPECT_EQ(ReadFile(GlobalModule::SchedulerLogFile()), before);
    // It waited a little over five seconds on the clock, not on the wall.
    EXPECT_GE(m_clock->TotalSleptMs(), 5000);
    EXPECT_LE(m_clock->TotalSleptMs(), 6500);

    holder.Release();
    GlobalModule::UpdateLog(QStringLiteral("third.rwm"), QString(), QStringLiteral("Failed"));
    EXPECT_EQ(Rows().size(), 2);
}

TEST_F(SchedulerLogTest, AnInstalledWriterTakesTheRows)
{
    struct Recorder : GlobalModule::UpdateLogWriter {
        QStringList rows;
        void UpdateLog(const QString& m, const QString& msg, const QString& s) override { rows << m + msg + s; }
    };
    auto recorder = std::make_shared<Recorder>();
    GlobalModule::SetUpdateLogWriter(recorder);
    GlobalModule::UpdateLog(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    GlobalModule::SetUpdateLogWriter(nullptr);
    EXPECT_EQ(recorder->rows, QStringList{QStringLiteral("abc")});
    EXPECT_FALSE(QFile::exists(GlobalModule::SchedulerLogFile()));
}

} // namespace

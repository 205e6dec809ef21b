#include "integrations/export_status_log.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class ExportStatusLogTest : public TempHomeTest {};

TEST_F(ExportStatusLogTest, LinesCarryTheirTimeAndTheLogCutsItselfToItsLastWholeLines)
{
    const QDateTime afternoon(QDate(2005, 3, 15), QTime(14, 5, 9));
    EXPECT_EQ(ExportStatusLog::StatusLine(afternoon, QStringLiteral("Exporting")), QStringLiteral("2:05 PM Exporting"));
    EXPECT_EQ(ExportStatusLog::StatusLine(afternoon, QString()), QStringLiteral("2:05 PM "));
    const QString results = PathIn(QStringLiteral("results"));
    QDir().mkpath(results);
    ASSERT_TRUE(ExportStatusLog::AppendToLog(results, afternoon, QStringLiteral("Exporting caf\u00e9")));
    ASSERT_TRUE(ExportStatusLog::AppendToLog(results, afternoon, QString()));
    const QString log = results + QStringLiteral("/export_vl.log");
    EXPECT_EQ(ReadFile(log), QByteArray("03-15-2005 14:05:09 Exporting caf\xe9\r\n03-15-2005 14:05:09 \r\n"));

    // 10000 bytes stay; 10001 are cut to the lines after the first break at or after character 9001.
    for (const qint64 size : {10000, 10001}) {
        SCOPED_TRACE(size);
        QByteArray bytes;
        int n = 0;
        while (bytes.size() < size) {
            QByteArray line = QByteArray::number(n++).rightJustified(8, '0') + QByteArray(40, 'x') + "\r\n";
            bytes += line;
        }
        bytes.truncate(size - 2);
        if (bytes.endsWith('\r'))
            bytes[bytes.size() - 1] = 'y';
        bytes += "\r\n";
        WriteFile(QStringLiteral("results/export_vl.log"), bytes);
        ASSERT_TRUE(ExportStatusLog::AppendToLog(results, afternoon, QStringLiteral("next")));
        const QByteArray after = ReadFile(log);
        EXPECT_TRUE(after.endsWith("03-15-2005 14:05:09 next\r\n"));
        if (size == 10000) {
            EXPECT_EQ(after.size(), 10000 + 26);
        } else {
            const qsizetype from = bytes.indexOf("\r\n", 9000) + 2;
            EXPECT_EQ(after, bytes.mid(from) + "03-15-2005 14:05:09 next\r\n");
        }
    }
}

TEST(LastExportDateTest, DatesOnlyMoveForwardAndShowNeverWithoutOne)
{
    struct Case {
        const char* stored;
        QDate day;
        const char* after;
        const char* shown;
    };
    const Case cases[] = {
        {"2005-03-10", QDate(2005, 3, 9), "2005-03-10", "2005-03-10"},
        {"2005-03-10", QDate(2005, 3, 10), "2005-03-10", "2005-03-10"},
        {"2005-03-10", QDate(2005, 3, 11), "2005-03-11", "2005-03-10"},
        {"3/10/2005", QDate(2005, 3, 11), "2005-03-11", "3/10/2005"}, // an older mission's short date
        {"3/10/2005", QDate(2005, 3, 1), "3/10/2005", "3/10/2005"},
        {"", QDate(2005, 3, 1), "2005-03-01", "Never"},
        {"not a date", QDate(2005, 3, 1), "2005-03-01", "Never"},
        {"10:30:00 AM", QDate(2005, 3, 1), "2005-03-01", "Never"}, // a time alone: 1899
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportStatusLog::AdvanceDate(QLatin1String(c.stored), c.day), QLatin1String(c.after)) << c.stored;
        EXPECT_EQ(ExportStatusLog::DisplayText(QLatin1String(c.stored)), QLatin1String(c.shown)) << c.stored;
    }
}

} // namespace

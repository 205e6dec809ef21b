/*
 * Builds a history of two rows that differ only in day and address, and gives the exports expected
 * from it. The expected texts are written out by hand, not computed from the rows, so a change to
 * the engine, an address or the order of the rows must be made in both places.
 */
#include "tests/support/two_day_history.h"

#include "platform/ole_date.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>

bool WriteTwoDayHistory(const QString& path)
{
    CReportsResults results;
    const QList<QPair<QDate, const char*>> rows = {{QDate(2024, 3, 14), "http://www.example.com/a"},
                                                   {QDate(2024, 3, 15), "http://www.example.com/b"}};
    for (const auto& [day, url] : rows) {
        auto row = results.Add();
        // Both runs start at 9:00, so the rows are told apart by their date and not by the time of
        // day.
        row->SetRunDate(OleDate::FromDateAndTime(day, QTime(9, 0)));
        row->SetStatusCode("SUCCESS");
        row->SetEngine("Beta Find");
        row->SetKeyword("blue widgets");
        row->SetUrl(url);
        row->SetPosition(0, 4);
        row->SetPosition(1, 4);
        row->SetPage(1);
        row->SetMatchesScanned(30);
        row->SetIsFromUserDomain(true);
        row->SetPagesFound(true);
    }
    CReportsDataFile file;
    if (!file.OpenDataFile(path))
        return false;
    file.WriteResultsData(results);
    file.CloseDataFile();
    return true;
}

QByteArray TwoDayHistoryEngineAndUrl()
{
    return "Engine\tURL\r\nBeta Find\thttp://www.example.com/a\r\nBeta Find\thttp://www.example.com/b\r\n";
}

// Holds just the /b row, the one dated 15 March, under the same header as the full export.
QByteArray SecondDayEngineAndUrl()
{
    return "Engine\tURL\r\nBeta Find\thttp://www.example.com/b\r\n";
}

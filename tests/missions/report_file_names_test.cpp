#include "missions/htm_extension.h"
#include "missions/report_file_names.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace MissionModule;

namespace {

MissionDataType Mission(qint16 id)
{
    MissionDataType mission;
    mission.MissionID = id;
    return mission;
}

} // namespace

TEST(ReportFileNames, NamesByIdentifier)
{
    struct Case {
        qint16 id;
        const char* menu;
        const char* detail;
        const char* compet;
        const char* trend;
        const char* log;
    };
    // Identifier 0 has an empty number; a negative one keeps its sign; a long
    // one is written in full.
    const Case cases[] = {
        {12, "Menu-12.htm", "Detail-gg-12.htm", "Compet-gg-12.htm", "Trend-gg-12.htm", "Log-12.htm"},
        {0, "Menu-.htm", "Detail-gg-.htm", "Compet-gg-.htm", "Trend-gg-.htm", "Log-.htm"},
        {-5, "Menu--5.htm", "Detail-gg--5.htm", "Compet-gg--5.htm", "Trend-gg--5.htm", "Log--5.htm"},
        {12345, "Menu-12345.htm", "Detail-gg-12345.htm", "Compet-gg-12345.htm", "Trend-gg-12345.htm",
         "Log-12345.htm"},
    };
    for (const Case& c : cases) {
        const MissionDataType mission = Mission(c.id);
        const QString key = QStringLiteral("gg");
        EXPECT_EQ(CreateMenuFileName(c.id), QLatin1String(c.menu));
        EXPECT_EQ(CreateExtraReportName(mission, QStringLiteral("Menu")), QLatin1String(c.menu));
        EXPECT_EQ(CreateDetailFileName(mission, key, QStringLiteral("0")), QLatin1String(c.detail));
        EXPECT_EQ(CreateCompetFileName(mission, key, QStringLiteral("3")), QLatin1String(c.compet));
        EXPECT_EQ(CreateTrendFileName(mission, key, QString()), QLatin1String(c.trend));
        EXPECT_EQ(CreateExtraReportName(mission, QStringLiteral("Log")), QLatin1String(c.log));
    }
}

TEST(ReportFileNames, PrefixAndEngineKeyEnterUnchanged)
{
    const MissionDataType mission = Mission(7);
    EXPECT_EQ(CreateExtraReportName(mission, QStringLiteral("KeywordSummary")), QStringLiteral("KeywordSummary-7.htm"));
    EXPECT_EQ(CreateExtraReportName(mission, QStringLiteral("URLVer")), QStringLiteral("URLVer-7.htm"));
    EXPECT_EQ(CreateDetailFileName(mission, QStringLiteral("Big Engine/ä"), QStringLiteral("1")),
              QStringLiteral("Detail-Big Engine/ä-7.htm"));
}

TEST(ReportFileNames, HtmExtension)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"report.Htm", "report.Htm"},
        {"page.HTM", "page.HTM"},
        {"kw-search-0102-M12", "kw-search-0102-M12.htm"},
        {"page.html", "page.html.htm"},
        {"htm", "htm.htm"},
        {"", ".htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddHtmExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ReportFileNames, DateNumbers)
{
    struct Case {
        const char* what;
        QVariant date;
        const char* expected;
    };
    const Case cases[] = {
        {"calendar date", QDate(2005, 2, 1), "20050201"},
        {"date and time", QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)), "20240315"},
        {"system date with time", OleDate::FromDateAndTime(QDate(2024, 12, 31), QTime(18, 0)), "20241231"},
        {"stored text", QStringLiteral("2024-03-15 08:00:00"), "20240315"},
        {"US text", QStringLiteral("3/5/2024 1:00:00 PM"), "20240305"},
        {"no date text", QStringLiteral("00/00/0000"), "0"},
        {"unreadable text", QStringLiteral("soon"), "0"},
        {"empty", QVariant(), "0"},
        {"date zero", 0.0, "18991230"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateToLong(c.date), QLatin1String(c.expected)) << c.what;
}

TEST(ReportFileNames, DatedNames)
{
    const MissionDataType mission = Mission(12);
    const QDate march15(2024, 3, 15);
    EXPECT_EQ(FileNameFromDate(march15, QStringLiteral("archive"), QStringLiteral("htm"), mission, QStringLiteral("S"),
                               QStringLiteral("Summary-12")),
              QStringLiteral("archive_S20240315-Summary-12.htm"));
    // The Trend report's look-up: an empty extension leaves the "." for the caller.
    EXPECT_EQ(FileNameFromDate(march15, QStringLiteral("archive"), QString(), mission, QStringLiteral("D"),
                               QStringLiteral("Detail-gg-12.htm")),
              QStringLiteral("archive_D20240315-Detail-gg-12.htm."));
    EXPECT_EQ(FileNameFromDate(QStringLiteral("00/00/0000"), QStringLiteral("archive"), QStringLiteral("htm"), mission,
                               QStringLiteral("S"), QStringLiteral("Summary-12")),
              QStringLiteral("archive_S0-Summary-12.htm"));
}

TEST(ReportFileNames, HistoryFile)
{
    EXPECT_EQ(HistoryFileName(QStringLiteral("/home/u/Results"), 12), QStringLiteral("/home/u/Results/History3-12.dat"));
    // The folder text is used as given: a trailing separator stays.
    EXPECT_EQ(HistoryFileName(QStringLiteral("/home/u/Results/"), 12),
              QStringLiteral("/home/u/Results//History3-12.dat"));
    // Unlike the report names, identifier 0 is written.
    EXPECT_EQ(HistoryFileName(QStringLiteral("R"), 0), QStringLiteral("R/History3-0.dat"));
}

TEST(ReportFileNames, DomainRootOnlyDropsTheFirstLabelOfTheHost)
{
    const struct {
        const char* text;
        const char* root;
    } cases[] = {
        {"http://www.example.com/dir/page.htm", "example.com"},
        {"https://example.com", "example.com"},
        {"www.example.com", "example.com"},
        {"example.com/", "example.com"},
        {" example.com ", "example.com"},
        {"/www.example.com/", "example.com"}, // slashes at both ends go before the cut
        {" /example.com", "example.com"},
        {"a.b.example.com", "b.example.com"},
        {"example.co.uk", "co.uk"},
        {"localhost", "localhost"},
        {"192.168.0.1", "168.0.1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDomainRootOnly(QString::fromUtf8(c.text)), QString::fromUtf8(c.root)) << c.text;
}

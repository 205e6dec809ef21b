/*
 * Sets up what a report run reads: a clock under the test's control, a recording writer factory,
 * captured configuration errors, a theme on disk, and searches with their saved pages. The factory
 * and the error capture are installed globally for each test and taken out again before the base
 * fixture is torn down. Searches go into the form's list, their pages go into files named after
 * them, and starting a run moves the clock and the mission's run dates together.
 */
#include "tests/support/report_run_test.h"

#include "engines/result_extraction.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "services/mission_data.h"
#include "reports/ireport_writer_factory.h"
#include "reports/reports_template_mgr.h"
#include "reports/report_resources.h"
#include "engines/results_file_naming.h"
#include "tests/support/engine_fixtures.h"
#include "services/config_error_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ReportRunTest::SetUp()
{
    EngineTest::SetUp();
    m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    Clock::SetInstance(m_clock);
    m_writers = std::make_shared<RecordingWriterFactory>();
    GlobalModule::SetReportWriterFactory(m_writers);
    ASSERT_TRUE(m_errorReports.Install());
    GlobalModule::ResetReportResources();

    m_form.Index = 0;
    m_form.DomainText = QStringLiteral("www.example.com");
    m_form.Settings.Theme = QStringLiteral("TestTheme");
    WriteCompetitiveTemplate(false);
    QDir().mkpath(ResultsFolder());
}

void ReportRunTest::TearDown()
{
    GlobalModule::SetReportWriterFactory(nullptr);
    m_errorReports.Uninstall();
    GlobalModule::ResetReportResources();
    EngineTest::TearDown();
}

QList<ReportRunTest::ConfigError> ReportRunTest::ConfigErrors() const
{
    QList<ConfigError> errors;
    for (const ConfigErrorReports::Report& report : m_errorReports.Reports())
        errors.append({report.engine, report.code, report.detail});
    return errors;
}

MissionDataType& ReportRunTest::Mission()
{
    // A reference into the global array, so changes made through it are what the report code sees.
    return GlobalModule::Missions()[0];
}

QString ReportRunTest::ResultsFolder() const
{
    return PathIn(QStringLiteral("Results"));
}

// Can be called again after SetUp to switch versions: opening for writing empties the old files,
// and the insert replaces the entry under 7. A failed ASSERT leaves only this function, not its
// caller.
void ReportRunTest::WriteCompetitiveTemplate(bool version4)
{
    const QString theme = GlobalModule::GetTemplateManager().CustomTemplatesPath() + QStringLiteral("/TestTheme");
    QDir().mkpath(theme);
    QFile file(theme + QStringLiteral("/competitive.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (version4)
        file.write("<!-- ReportVersion=\"4\" -->\r\n");
    file.write("<html><body>competitive</body></html>\r\n");
    file.close();
    QFile css(theme + QStringLiteral("/theme.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("body { margin: 0 }\n");
    m_form.Settings.Templates.insert(7, theme + QStringLiteral("/competitive.htm"));
}

std::shared_ptr<EngineClass> ReportRunTest::AddSearch(const QString& engine, const QString& keyword, qint16 listIndex,
                                                      qint16 termIndex, const QString& url)
{
    auto search = std::make_shared<EngineClass>();
    search->SetEngineName(engine);
    search->SetKeyword(keyword);
    search->SetUrl(url);
    search->SetListIndex(listIndex);
    search->SetSearchTermIndex(termIndex);
    search->SetNumMatches(Mission().SearchMatches);
    // A URL search has an empty keyword, so its key is made from the URL instead.
    search->SetPackKeyword(CommonProcs::MakeKey(keyword.isEmpty() ? url : keyword, CommonProcs::KeywordMode));
    // The ID is read only now that the search's fields are set.
    m_form.Searches.Add(search, search->IDString());
    return search;
}

void ReportRunTest::SaveResultPages(const EngineClass& search, const QList<QByteArray>& pages)
{
    QByteArray bytes;
    // The marker precedes every page, the first included; an empty list writes an empty file.
    for (const QByteArray& page : pages)
        bytes += MissionModule::UnparsedPageStartMarker.toLatin1() + page;
    const QString path = modSerpcompass::GetLocalFilename(search, 0) + QStringLiteral(".htm");
    // QFile makes no folders, so the target folder must exist already.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReportRunTest::EnginePage(const QString& name)
{
    QFile file(EngineFixturePath(QStringLiteral("pages/") + name));
    // A file that can't be opened gives empty bytes, not a test failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReportRunTest::ReportsFixture(const QString& name)
{
    QFile file(FixturePath(QStringLiteral("reports/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ReportRunTest::StartRun(const QDateTime& when)
{
    m_clock->Advance(m_clock->Now().msecsTo(when));
    MissionDataType& mission = Mission();
    const double now = OleDate::FromDateTime(when);
    // PreviousRunDate moves only when the day changes, while PriorLastRunDate moves on every run.
    // From a mission never run, starts on 2 March at 10:00 and 15:00 leave PreviousRunDate at 0;
    // one on 3 March sets it to 2 March 15:00. Both must be taken before LastRunDate is
    // overwritten.
    if (mission.LastRunDate == 0 ||
        OleDate::ToDateTime(mission.LastRunDate).date() != when.date())
        mission.PreviousRunDate = mission.LastRunDate;
    mission.PriorLastRunDate = mission.LastRunDate;
    mission.LastRunDate = now;
}

QStringList TextFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(file.readAll());
    // Only one final line break is dropped, so "a\r\n\r\n" still gives "a" and an empty line. A
    // missing file, an empty one and a lone line break all give an empty list.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

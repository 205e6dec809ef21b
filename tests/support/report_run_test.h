#pragma once

#include "engines/engine_class.h"
#include "tests/support/config_error_reports.h"
#include "tests/support/engine_test.h"
#include "tests/support/fake_mission_run_form.h"
#include "tests/support/recording_report_writers.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ManualClock;
struct MissionDataType;

// A test of the report run: the test engines (EngineTest: mission 0, id 7,
// results in the home's "Results" folder), a mission window with the user's
// domain "www.example.com", a custom report theme "TestTheme" whose
// competitive template is (or is not) of version 4, recording report writers,
// a manual clock, and the engine-definition errors the run reports.
class ReportRunTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    MissionDataType& Mission();
    QString ResultsFolder() const;

    // Writes the custom theme's competitive template: with the version-4 marker line or without.
    void WriteCompetitiveTemplate(bool version4);

    // A search of the run, added to the window's search list. listIndex and
    // termIndex name its results file.
    std::shared_ptr<EngineClass> AddSearch(const QString& engine, const QString& keyword, qint16 listIndex,
                                           qint16 termIndex, const QString& url = {});
    // Writes the saved result pages of a search (each page behind the
    // unparsed-page marker), as the download engine leaves them.
    void SaveResultPages(const EngineClass& search, const QList<QByteArray>& pages);
    // The bytes of a page of tests/fixtures/engines/pages/ or tests/fixtures/reports/.
    static QByteArray EnginePage(const QString& name);
    static QByteArray ReportsFixture(const QString& name);

    // The start of a run at the given local time, as the mission window dates
    // it: the clock moves there, PreviousRunDate takes LastRunDate on a new
    // day, PriorRunDate the last run's start, LastRunDate the time.
    void StartRun(const QDateTime& when);

    struct ConfigError {
        QString engine;
        QString code;
        QString details;
    };
    // The error reports the run sent, as the report peer received them.
    QList<ConfigError> ConfigErrors() const;
    // Forgets them (and the day's report log).
    void ClearConfigErrors() { m_errorReports.Clear(); }

    FakeMissionRunForm m_form;
    std::shared_ptr<RecordingWriterFactory> m_writers;
    std::shared_ptr<ManualClock> m_clock;
    ConfigErrorReports m_errorReports;
};

// Lines of a text file (CR LF ended), without the line ends.
QStringList TextFileLines(const QString& path);

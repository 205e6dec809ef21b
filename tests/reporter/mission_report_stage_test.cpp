// The report stage of a Reporter run: which report steps the check boxes
// choose and in which order, a stop in the middle, a step that fails, the
// history export, the Menu report published as "menu.htm" with the dated one
// kept as the mission's own, the tidy-up of the results folder, the deep-search
// stage and the Log report.
#include "reporter/mission_report_stage.h"

#include "core/last_report_file.h"
#include "missions/report_file_names.h"
#include "net/download/download.h"
#include "net/download/mission_job_builder.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "reporter/imission_window.h"
#include "reporter/mission_delivery.h"
#include "reports/reports_common_info.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_template_dom_node.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "tests/support/report_run_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

using Kind = ReportWriterKind;

// The mission window of a run, answering the report pipeline from the report
// test's window and the rest from values a test sets.
class StageWindow : public IMissionWindow {
public:
    // The form is only referred to and has to outlive the window. In the fixture below it belongs
    // to the base class, so it is built earlier and destroyed later.
    explicit StageWindow(FakeMissionRunForm& form) : m_form(form) {}

    // Boxes asked for by name. A name that no test has set reads as 0, that is, not ticked.
    QHash<QString, qint32> NamedChecks;
    qint32 ExportData = 0;
    QString ResultsDir;
    // Not owned, and null unless a test puts its own double here. That double has to live as long
    // as the stage may call it.
    IMissionDelivery* DeliveryDouble = nullptr;

    qint16 MissionIndex() const override { return m_form.MissionIndex(); }
    IEngineList& EngineList1() override { return m_form.EngineList1(); }
    QString DomainNameText() const override { return m_form.DomainNameText(); }
    // The two overloads read different stores. A box ticked with m_form.Check is seen only through
    // the enum, and one entered in NamedChecks only through its name.
    qint32 CheckBoxValue(MissionCheckBox box) const override { return m_form.CheckBoxValue(box); }
    qint32 CheckBoxValue(const QString& name) const override { return NamedChecks.value(name, 0); }
    IReportSettings* ReportSettings() const override { return m_form.ReportSettings(); }
    IKeywordBasket* KeywordBasket1() const override { return m_form.KeywordBasket1(); }
    void UpdateStatus(const QString& sMsg) override { m_form.UpdateStatus(sMsg); }
    EngineCollection* MasterSearchList() override { return m_form.MasterSearchList(); }
    CProgress* m_Progress() override { return m_form.m_Progress(); }
    qint32 m_nNumKeywords() const override { return m_form.m_nNumKeywords(); }
    QStringList SuccessfulSearches() const override { return m_form.SuccessfulSearches(); }
    // The column indexes that count as selected; an index not in the list is reported as
    // unselected.
    QList<int> ExportColumns;
    qint32 chkExportData() const override { return ExportData; }
    qint32 chkExportIncludeCompetitor() const override { return 1; }
    bool lstExportColumnsSelected(int index) const override { return ExportColumns.contains(index); }
    QString ResultsDirText() const override { return ResultsDir; }
    IMissionDelivery* Delivery() override { return DeliveryDouble; }

private:
    FakeMissionRunForm& m_form;
};

// A deep search that counts its calls and may be stopped in the middle.
class DeepSearchDouble : public IMissionDelivery {
public:
    int Searches = 0;
    // Runs inside AnalyzeTopPages after the call has been counted, so a test can set the cancel
    // flag while the stage is waiting for the deep search to return.
    std::function<void()> During;
    void SendEmail(bool, QString&) override {}
    void cmdExportVistaledger_Click() override {}
    // The callback handed in is ignored, so this double never stops early by itself. The stage has
    // to notice a cancel after the call has come back.
    void AnalyzeTopPages(qint16, const std::function<bool()>&) override
    {
        ++Searches;
        if (During)
            During();
    }
};

// Sets up a report stage on the doubles above. The writers are recorded instead of producing real
// reports, and the file names expected in these tests carry the number 7.
class MissionReportStageTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        // The base class prepares the mission and the results folder, so it has to run before
        // either is used.
        ReportRunTest::SetUp();
        Mission().PickedEngines = {QStringLiteral("Alpha Search")};
        m_window.ResultsDir = ResultsFolder();
        GlobalModule::SetDeepSearch(false);
        // The deep-search mode and the last report path are global. Both are reset before and
        // after each test, because a leftover mode would change which reports are written.
        GlobalModule::ResetLastReportFile();
    }
    void TearDown() override
    {
        GlobalModule::SetDeepSearch(false);
        GlobalModule::ResetLastReportFile();
        ReportRunTest::TearDown();
    }

    QString Results(const QString& name) const { return ResultsFolder() + QLatin1Char('/') + name; }
    QString DatedMenu() const { return Results(MissionModule::CreateMenuFileName(7)); }

    // The kinds of the writers the stage asked for, without the per-engine
    // Summary and Detail reports, which follow their own boxes.
    QList<Kind> StageKinds() const
    {
        // The writers are read in the order in which they were recorded, so comparing this list
        // checks the sequence of the steps as well as the choice.
        QList<Kind> kinds;
        for (const auto& writer : m_writers->Writers) {
            if (writer->kind != Kind::Summary && writer->kind != Kind::Detail)
                kinds << writer->kind;
        }
        return kinds;
    }

    // The Menu writer writes these bytes.
    void MenuWrites(const QByteArray& bytes)
    {
        // The bytes are captured by value because the stage calls this long after MenuWrites has
        // returned. Other kinds get a small stock page so that their steps succeed, and false
        // tells the stage that the file could not be written.
        m_writers->OnCreate = [bytes](RecordedWriter& writer) {
            QFile file(writer.fileName);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(writer.kind == Kind::Menu ? bytes : QByteArray("<html>report</html>"));
            return true;
        };
    }

    // The declaration order is the order of construction. The job builder takes the window and the
    // download, and the stage takes those two, the builder and the run times, so each has to stand
    // after what it refers to. The run times are shared: a test sets the start of the phase and
    // the stage stores the seconds there.
    StageWindow m_window{m_form};
    Download m_download;
    MissionJobBuilder m_jobs{m_window, m_download};
    MissionRunTimes m_times;
    MissionReportStage m_stage{m_window, m_jobs, m_download, m_times};
};

TEST_F(MissionReportStageTest, TheCheckBoxesChooseTheReportsInTheirFixedOrder)
{
    // The boxes are listed in another order than the reports come out. chkURLVer stands first here
    // but its report comes last before the menu, so the sequence cannot stem from the ticking.
    const QList<MissionCheckBox> all = {MissionCheckBox::chkURLVer,      MissionCheckBox::chkTrend,
                                        MissionCheckBox::chkAlert,       MissionCheckBox::chkKeywordSummary,
                                        MissionCheckBox::chkPageKeyword, MissionCheckBox::chkRunLinkSiteStats,
                                        MissionCheckBox::chkCompetitive};
    struct Case {
        const char* name;
        QList<MissionCheckBox> boxes;
        qint32 value;
        QList<Kind> kinds;
    };
    // EngineSummary and Menu need no box, so the seven boxes give nine kinds in the last row. The
    // value 2 is the grey state, and seven grey boxes give the same result as none.
    const Case cases[] = {
        {"nothing ticked", {}, 1, {Kind::EngineSummary, Kind::Menu}},
        {"grey counts as off", all, 2, {Kind::EngineSummary, Kind::Menu}},
        {"Trend alone, once", {MissionCheckBox::chkTrend}, 1, {Kind::EngineSummary, Kind::Trend, Kind::Menu}},
        {"everything",
         all,
         1,
         {Kind::EngineSummary, Kind::Competitive, Kind::BackLinks, Kind::PageAndKeyword, Kind::KeywordSummary,
          Kind::Alert, Kind::Trend, Kind::UrlVerification, Kind::Menu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one stage and one set of recorders, so what the previous row recorded has
        // to go first.
        m_writers->Writers.clear();
        m_form.Checks.clear();
        m_form.StatusTexts.clear();
        // The stage saves history data, so without this a row would start with the history file of
        // the row before it.
        QFile::remove(Results(QStringLiteral("History3-7.dat")));
        for (MissionCheckBox box : c.boxes)
            m_form.Check(box, c.value);

        EXPECT_TRUE(m_stage.CreateReports());
        EXPECT_EQ(StageKinds(), c.kinds);
        EXPECT_TRUE(QFileInfo::exists(Results(QStringLiteral("menu.htm"))));
        EXPECT_TRUE(m_form.StatusTexts.contains(QStringLiteral("Saving history data...")));
        EXPECT_TRUE(m_form.StatusTexts.contains(QStringLiteral("Creating Menu report...")));
        // The status text has to appear exactly when the BackLinks writer was asked for, so rows
        // without that report must not show it.
        EXPECT_EQ(m_form.StatusTexts.contains(QStringLiteral("Creating BackLinks report.")), c.kinds.contains(Kind::BackLinks));
    }
}

TEST_F(MissionReportStageTest, DeepSearchModeWritesOnlySummaryDetailAndMenuAndSucceedsWithoutMenu)
{
    GlobalModule::SetDeepSearch(true);
    m_form.Check(MissionCheckBox::chkTrend);
    m_form.Check(MissionCheckBox::chkAlert);
    // Taking the Menu writer away separates the two modes. Here the stage still succeeds, while in
    // a normal run a missing menu makes it fail.
    m_writers->Missing = {Kind::Menu};

    EXPECT_TRUE(m_stage.CreateReports());
    // StageKinds leaves out Summary and Detail, so an empty list means that no other writer was
    // asked for, in spite of the two ticked boxes.
    EXPECT_TRUE(StageKinds().isEmpty());
    EXPECT_FALSE(m_form.StatusTexts.contains(QStringLiteral("Saving history data...")));
    EXPECT_FALSE(QFileInfo::exists(Results(QStringLiteral("History3-7.dat"))));
    EXPECT_FALSE(QFileInfo::exists(Results(QStringLiteral("menu.htm"))));
}

TEST_F(MissionReportStageTest, AStopDuringTheStageEndsItWithFalseAndReachesTheWriterAtWork)
{
    m_form.Check(MissionCheckBox::chkCompetitive);
    m_form.Check(MissionCheckBox::chkTrend);
    std::shared_ptr<RecordedWriter> stoppedIn;
    // The stop is placed inside a writer's work, because CancelReports can only pass it on while a
    // step is running.
    m_writers->OnCreate = [&](RecordedWriter& writer) {
        if (writer.kind == Kind::Competitive) {
            // What Stop does while the driver yields to the event loop.
            m_stage.m_bCancelReports = true;
            // The Competitive writer has not returned yet, so it is the one the stop has to reach.
            // Its cancelled flag is checked below.
            m_stage.CancelReports();
            return false;
        }
        // The other writers have to succeed. EngineSummary comes before Competitive, and its
        // failure could end the stage with false before the stop was ever made.
        QFile file(writer.fileName);
        return file.open(QIODevice::WriteOnly) && file.write("<html><head></head></html>") > 0;
    };

    EXPECT_FALSE(m_stage.CreateReports());
    const auto competitive = m_writers->OfKind(Kind::Competitive);
    ASSERT_EQ(competitive.size(), 1);
    EXPECT_TRUE(competitive.first()->cancelled);
    // No driver outlives its stage: a later stop reaches nothing.
    m_stage.CancelReports();
}

TEST_F(MissionReportStageTest, AFailedStepSkipsTheMenuAndTheTidyUp)
{
    // The record's results folder is a file: the driver cannot write there
    // and its first step fails.
    Mission().OutputPath = WriteFile(QStringLiteral("not-a-folder"), "x");
    // A temporary file that the tidy-up of a finished stage would remove. Its survival shows that
    // the tidy-up did not run.
    WriteFile(QStringLiteral("Results/left.tmp"), "x");
    // The previous menu has to survive as well. It is removed only when the stage reaches the menu
    // step and finds no new one.
    WriteFile(QStringLiteral("Results/menu.htm"), "old menu");

    EXPECT_FALSE(m_stage.CreateReports());
    // The stage ends before the menu step, so the Menu writer is not even asked for.
    EXPECT_TRUE(m_writers->OfKind(Kind::Menu).isEmpty());
    EXPECT_EQ(ReadFile(Results(QStringLiteral("menu.htm"))), QByteArray("old menu"));
    EXPECT_TRUE(QFileInfo::exists(Results(QStringLiteral("left.tmp"))));
}

TEST_F(MissionReportStageTest, TheMenuIsPublishedAndTheDatedOneKeepsItsUtf8Bytes)
{
    // The dated menu stays the mission's own page, byte for byte: another
    // mission in the folder publishes its own menu as menu.htm.
    struct Case {
        const char* name;
        QByteArray menu;
    };
    // The first page has text outside ASCII, an escaped tag in its body and a second head tag; the
    // other has only something that resembles one. Anything inserted at a head tag or changed by a
    // conversion of the text would show in the byte comparison.
    const Case cases[] = {
        {"a head tag in lower case and a later one",
         "<html>\xEF\xBB\xBF<head><title>Men\xC3\xBC \xE2\x9C\x93</title></head><body>&lt;head&gt; <head></body>"},
        {"no head tag", "<html>caf\xC3\xA9 <hea d></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWrites(c.menu);
        EXPECT_TRUE(m_stage.CreateReports());
        EXPECT_EQ(ReadFile(Results(QStringLiteral("menu.htm"))), c.menu);
        // Both files are compared with the written bytes and not just with each other, since the
        // same change in both would otherwise go unnoticed.
        EXPECT_EQ(ReadFile(DatedMenu()), c.menu);
        // The report remembered as the last one is the published name and not the dated file.
        EXPECT_EQ(GlobalModule::GetLastReportFile(), Results(QStringLiteral("menu.htm")));
    }
    // The publishing leaves no file of its own behind.
    for (const QString& name : QDir(ResultsFolder()).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral("tmp"), Qt::CaseInsensitive) || name.startsWith(QLatin1Char('.')))
            << name.toStdString();
}

TEST_F(MissionReportStageTest, AMissingDatedMenuRemovesTheStaleMenuAndFailsTheStage)
{
    // A menu from an earlier run. Left in place, it would pass for the result of a run that
    // produced none.
    WriteFile(QStringLiteral("Results/menu.htm"), "last week's menu");
    m_writers->Missing = {Kind::Menu};

    EXPECT_FALSE(m_stage.CreateReports());
    EXPECT_FALSE(QFileInfo::exists(Results(QStringLiteral("menu.htm"))));
    // No path may be remembered either, as the file it would name has just been removed.
    EXPECT_TRUE(GlobalModule::GetLastReportFile().isEmpty());
}

TEST_F(MissionReportStageTest, TheTidyUpTakesOnlyTheProgramsFiles)
{
    // Both belong to the program, but only the temporary file goes in every case. The saved result
    // page carries the mission's number and goes only with chkCleanUp.
    const QStringList own = {QStringLiteral("scratch.tmp"), QStringLiteral("kw-search-0101-M7.htm")};
    // Near misses: X.DAT is a data file by its ending, and kw-search.txt begins like a saved
    // result page. Both have to stay with the clean-up on or off.
    const QStringList theirs = {QStringLiteral("notes.txt"), QStringLiteral("X.DAT"), QStringLiteral("kw-search.txt")};
    // Called for each row, because the stage of the row before has already removed some of the
    // files.
    const auto write = [&] {
        for (const QString& name : own + theirs)
            WriteFile(QStringLiteral("Results/") + name, "x");
    };
    struct Case {
        const char* name;
        qint32 cleanUp;
        QStringList gone;
    };
    const Case cases[] = {
        {"clean-up off: the temporary files go", 0, {QStringLiteral("scratch.tmp")}},
        {"clean-up on: the saved result pages go too", 1, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write();
        m_form.Check(MissionCheckBox::chkCleanUp, c.cleanUp);
        EXPECT_TRUE(m_stage.CreateReports());
        // Both lists are checked in full, so a file that is removed without being named in the row
        // fails the test too.
        for (const QString& name : own + theirs)
            EXPECT_EQ(QFileInfo::exists(Results(name)), !c.gone.contains(name)) << name.toStdString();
    }
}

// A save killed between naming its temporary file and the rename leaves that
// file beside a report, chart or mailed report, or a copy in a dated archive.
// The next report stage removes it; a live save's (locked), an empty one that a save may be about to lock,
// and names that are not a run's own stay.
TEST_F(MissionReportStageTest, WhatAKilledSaveLeftBesideTheRunsFilesGoesWithTheNextStage)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool gone;
    };
    // A leftover is known by two things together: a name the run itself writes, and a dot with a
    // six-character ending such as Ab3dE5. notes.txt.Ab3dE5 has the ending but not the name.
    // Summary-7.htm.backup and Summary-7.htm.abcdef have the name, but their endings do not match.
    // The same rule holds inside the dated archive folder.
    const Case cases[] = {
        {"Summary-7.htm.Ab3dE5", "<html>half a rep", true},
        {"Trend-Alpha-blue.png.Xy9kLm", "\x89PNG", true},
        {"Report.mhtml.Q1wErt", "MIME", true},
        {"report.css.mN0pQr", "body {", true},
        {"menu.htm.Zx8cVb", "", false},          // empty and new: a save may be about to lock it
        {"EngineSummary-7.htm.Lk4jHg", "<html>", false}, // locked by a live save below
        {"notes.txt.Ab3dE5", "the user's", false},
        {"Summary-7.htm.backup", "the user's", false},
        {"Summary-7.htm.abcdef", "the user's", false},
        // A copy into a dated archive killed before its rename.
        {"Archive/report-2026-03-09/Detail-AlphaSearch-7.htm.Pq7rSt", "<html>half", true},
        {"Archive/report-2026-03-09/notes.txt.Pq7rSt", "the user's", false},
    };
    for (const Case& c : cases)
        WriteFile(QStringLiteral("Results/") + QString::fromLatin1(c.name), c.bytes);
    // The lock belongs to this open file, so the object has to stay open until the stage has run.
    // Closing it would release the lock and turn the file into an ordinary leftover.
    QFile live(Results(QStringLiteral("EngineSummary-7.htm.Lk4jHg")));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    // flock also keeps apart two separate openings of a file in one process, so no second process
    // is needed to play the live save. LOCK_NB makes a lock that cannot be had fail at once
    // instead of hanging the test.
    ASSERT_EQ(::flock(live.handle(), LOCK_EX | LOCK_NB), 0);

    EXPECT_TRUE(m_stage.CreateReports());
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(Results(QString::fromLatin1(c.name))), !c.gone) << c.name;
}

TEST_F(MissionReportStageTest, TheHistoryExportTakesTheChosenRangeAndKeepsItForTheNextStage)
{
    // History rows of three days; the export writes the URL column.
    CReportsResults history;
    // The numbers are days added to 26 February 2026: 1 gives 27 February and 4 gives 2 March, as
    // that month has 28 days. The addresses name the days, so the exported line shows which row
    // was taken.
    for (const auto& [day, url] : {std::pair{1, "http://www.example.com/feb27"}, std::pair{4, "http://www.example.com/mar2"}}) {
        auto row = history.Add();
        row->SetRunDate(OleDate::FromDateAndTime(QDate(2026, 2, 26).addDays(day), QTime(9, 0)));
        row->SetStatusCode(QStringLiteral("SUCCESS"));
        row->SetEngine(QStringLiteral("Alpha Search"));
        row->SetKeyword(QStringLiteral("blue widgets"));
        row->SetUrl(QString::fromLatin1(url));
        row->SetPosition(0, 3);
        row->SetPage(1);
        row->SetIsFromUserDomain(true);
    }
    {
        // The inner block destroys the data file object before the stage goes to work on the same
        // file.
        CReportsDataFile data;
        ASSERT_TRUE(data.OpenDataFile(Results(QStringLiteral("History3-7.dat"))));
        ASSERT_TRUE(data.WriteResultsData(history));
    }

    m_window.ExportData = 1;
    // Column 3 is the one headed URL in the exported file. With only one column selected each
    // exported line is just the address.
    m_window.ExportColumns = {3};
    const QString exportFile = PathIn(QStringLiteral("export/rank.txt"));
    Mission().ExportFileName = exportFile;
    // Option 1 takes the dates of the mission record. The range from 1 to 3 March holds the second
    // row and leaves out the one of 27 February.
    Mission().ExportOption = 1;
    Mission().ExportFromDate = OleDate::FromDateAndTime(QDate(2026, 3, 1));
    Mission().ExportToDate = OleDate::FromDateAndTime(QDate(2026, 3, 3));
    m_form.Progress.Reset(1, 1);
    // Read before the stage runs, as the check afterwards only asks that the progress has moved
    // on.
    const double stepsBefore = m_form.Progress.CurrPosition();

    EXPECT_TRUE(m_stage.CreateReports());
    EXPECT_TRUE(m_form.StatusTexts.contains(QStringLiteral("Exporting data...")));
    EXPECT_EQ(TextFileLines(exportFile), (QStringList{QStringLiteral("URL"), QStringLiteral("http://www.example.com/mar2")}));
    EXPECT_GT(m_form.Progress.CurrPosition(), stepsBefore);

    // No option chosen: the range of the previous export holds, not the
    // record's dates.
    QFile::remove(exportFile);
    // The record's range would now begin on 1 February and take in the row of 27 February. That
    // only the March row comes out again shows that the earlier range was used.
    Mission().ExportOption = 0;
    Mission().ExportFromDate = OleDate::FromDateAndTime(QDate(2026, 2, 1));
    EXPECT_TRUE(m_stage.CreateReports());
    EXPECT_EQ(TextFileLines(exportFile), (QStringList{QStringLiteral("URL"), QStringLiteral("http://www.example.com/mar2")}));

    // Export off: nothing is written.
    QFile::remove(exportFile);
    // The file was removed just before, so its absence after the stage means that nothing was
    // exported and not that an old file was cleared away.
    m_window.ExportData = 0;
    EXPECT_TRUE(m_stage.CreateReports());
    EXPECT_FALSE(QFileInfo::exists(exportFile));
}

TEST_F(MissionReportStageTest, TheDeepSearchStageRunsOnlyWhenNothingWasCancelled)
{
    // The window keeps a plain pointer to this local object, so it has to live until the last call
    // of the stage.
    DeepSearchDouble deep;
    m_window.DeliveryDouble = &deep;

    // The flag is already set when the stage is entered, and the deep search is not started at
    // all.
    m_stage.m_bCancelReports = true;
    EXPECT_FALSE(m_stage.CreateReports2());
    EXPECT_EQ(deep.Searches, 0);

    m_stage.m_bCancelReports = false;
    EXPECT_TRUE(m_stage.CreateReports2());
    EXPECT_EQ(deep.Searches, 1);

    // Here the search has begun before the flag is set. The call counts, but the stage looks at
    // the flag again afterwards and returns false.
    deep.During = [&] { m_stage.m_bCancelReports = true; };
    EXPECT_FALSE(m_stage.CreateReports2());
    EXPECT_EQ(deep.Searches, 2);
}

TEST_F(MissionReportStageTest, TheLogReportLinksTheTrendAndCompetitiveReportsByTemplateVersion)
{
    // Asks the report's common information for the value of one template tag, the way a template
    // would. A tag that is not filled in comes back as an empty string.
    const auto tag = [](CReportsCommonInfo& info, const QString& name) {
        CReportsTemplateDOMNode node(CReportsTemplateDOMNode::ReplaceNode, QString());
        node.SetName(name);
        QString value;
        info.ProcessReplaceNode(node, value);
        return value;
    };
    struct Case {
        bool version4;
        QString trend;
        QString compet;
    };
    // An older template gets the full path of one report for the whole mission. Version 4 gets a
    // bare file name for the engine, in which "Alpha Search" is written without its space.
    const Case cases[] = {
        {false, Results(QStringLiteral("Trend-7.htm")), Results(QStringLiteral("Comp-7.htm"))},
        {true, QStringLiteral("Trend-AlphaSearch-7.htm"), QStringLiteral("Compet-AlphaSearch-7.htm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version4 ? "version 4" : "older template");
        // The template has to be in place before CreateLogFile, as its version decides which of
        // the two kinds of name the log links to.
        WriteCompetitiveTemplate(c.version4);
        m_writers->Writers.clear();
        m_times.m_dPhaseStart = Clock::Instance().Now();
        // The clock counts in milliseconds, so this puts 75 seconds between the start of the phase
        // and the log. That is the number the stage has to store.
        m_clock->Advance(75 * 1000);

        m_stage.CreateLogFile();
        EXPECT_EQ(m_times.m_nReportSeconds, 75);
        const auto logs = m_writers->OfKind(Kind::Log);
        ASSERT_EQ(logs.size(), 1);
        // The lists are compared in order, so the sequence in which the stage sets the writer's
        // properties is checked along with their names.
        EXPECT_EQ(RecordingWriterFactory::PropertyNames(*logs.first()),
                  (QStringList{QStringLiteral("FileName"), QStringLiteral("MissionIndex"), QStringLiteral("MissionForm"),
                               QStringLiteral("CommonInfo")}));
        EXPECT_EQ(logs.first()->fileName, Results(QStringLiteral("Log-7.htm")));
        EXPECT_TRUE(QFileInfo::exists(Results(QStringLiteral("Log-7.htm"))));
        // An assertion and not an expectation, because the lines below dereference the pointer.
        ASSERT_TRUE(logs.first()->commonInfo);
        EXPECT_EQ(tag(*logs.first()->commonInfo, QStringLiteral("TRENDREPORTFILENAME")), c.trend);
        EXPECT_EQ(tag(*logs.first()->commonInfo, QStringLiteral("COMPETITIVEREPORTFILENAME")), c.compet);
    }
}

TEST_F(MissionReportStageTest, WithoutALogWriterNoLogReportIsWritten)
{
    // CreateLogFile's result is not looked at, so the missing file is the only sign checked. The
    // call also has to get through without a writer to work on.
    m_writers->Missing = {Kind::Log};
    m_stage.CreateLogFile();
    EXPECT_FALSE(QFileInfo::exists(Results(QStringLiteral("Log-7.htm"))));
}

} // namespace

/*
 * Drives the deep search from a mission window: it finds out whether the last run left top pages
 * to analyse, settles the questions that come first, and hands the analysis to modDeepSearch with
 * this object as its window. CmdAnalyzeNow_Click gives the window its running look, calls
 * ConfirmDeepSearchExportFile, runs the report stage and then restores the idle look. The answers
 * travel through shared state, the DeepSearchState singleton and the GlobalModule deep-search
 * flag, so the questions have to be settled before the stage starts. Button states are kept in
 * members and passed on to the view when there is one.
 */
#include "reporter/deep_search_controls.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_report_stage.h"
#include "reporter/mission_run.h"
#include "reports/top_pages_list.h"
#include "services/compat.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "shell/imain_mdi_form.h"

#include <QCoreApplication>

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString KeywordsControl = QStringLiteral("KeywordBasket1.KeywordsControl");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

void SetMousePointer(int pointer)
{
    CommonModule::GetScreen().SetMousePointer(pointer);
}

// The keyword basket's keywords one a line, without trailing spaces, empty
// lines left out.
QStringList KeywordLines(const QString& text)
{
    QStringList lines;
    int position = 0;
    for (;;) {
        const QString token = CommonProcs::NextToken(text, position, Crlf);
        // A token equal to the delimiter itself ends the walk; an empty token is just a blank
        // line, and the loop goes on past it.
        if (token == Crlf)
            break;
        QString line = token;
        while (line.endsWith(u' '))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The deep search's kind of keywords of an unattended run: 0 exact (some
// keyword is quoted), 1 phrases without quotes, 2 single words.
qint32 KeywordKindOf(const QString& keywords)
{
    // The test for a space comes first and looks at the whole basket: shoes and hats on two lines
    // give 2, red shoes gives 1, and "red shoes" in quotes gives 0.
    if (!keywords.contains(u' '))
        return 2;
    return keywords.contains(u'"') ? 0 : 1;
}

} // namespace

DeepSearchControls::DeepSearchControls(MissionFormModel& window, MissionRun& run) : m_window(window), m_run(run)
{
    m_options.useProcessCommandLine = true;
}

void DeepSearchControls::SetView(IDeepSearchControlsView* view)
{
    // The pointer is not owned: the view has to be detached with nullptr before it is destroyed. A
    // view attached late is brought up to date from the members, so changes made while there was
    // none are not lost.
    m_view = view;
    if (m_view) {
        m_view->ShowAnalyzeNow(m_analyzeNowVisible);
        m_view->SetPauseButton(m_pauseVisible, m_pauseEnabled);
    }
}

double DeepSearchControls::TopPagesValue(const QString& text)
{
    // An AppError from Val counts as 0, which the callers read as no top pages wanted, so odd
    // input in the box does not stop them.
    try {
        return Compat::Val(text);
    } catch (const AppError&) {
        return 0;
    }
}

QString DeepSearchControls::FirstTopPagesList(qint16 missionIndex)
{
    const MissionTable& missions = GlobalModule::Missions();
    // An index outside the table gives an empty path rather than an error; LastRunTopPages then
    // reports Missing if top pages were asked for.
    if (missionIndex < 0 || missionIndex >= missions.size())
        return {};
    const MissionDataType& mission = missions[missionIndex];
    if (mission.PickedEngines.isEmpty() || mission.PickedEngines.first().isEmpty())
        return {};
    // The path is built from the first keyword alone, without its line end or trailing white
    // space: a basket of "red shoes  \r\nblue hat" is cut at the line break and then trimmed to
    // "red shoes".
    QString keyword = mission.SearchKeywords;
    const qsizetype end = keyword.indexOf(Crlf);
    if (end >= 0)
        keyword.truncate(end);
    while (!keyword.isEmpty() && keyword.back().isSpace())
        keyword.chop(1);
    return ModAnalyzer::TopPagesListPath(mission.PickedEngines.first(), keyword);
}

void DeepSearchControls::ShowAnalyzeNow(bool visible)
{
    m_analyzeNowVisible = visible;
    if (m_view)
        m_view->ShowAnalyzeNow(visible);
}

DeepSearchControls::TopPages DeepSearchControls::LastRunTopPages() const
{
    // The number is tested before the list, so Missing can only mean that top pages were asked for
    // and their list is not there.
    if (TopPagesValue(m_window.Elements().Text(QStringLiteral("txtTopPages"))) <= 0)
        return TopPages::None;
    const QString list = FirstTopPagesList(m_window.MissionIndex());
    return !list.isEmpty() && CommonProcs::FileExists(list) ? TopPages::Listed : TopPages::Missing;
}

void DeepSearchControls::UpdateDeepSearchButtons()
{
    ShowAnalyzeNow(LastRunTopPages() == TopPages::Listed);
}

void DeepSearchControls::CmdAnalyzeNow_Click()
{
    // With None the click does nothing at all. With Missing the block below is skipped and success
    // stays false, so the person gets the message that suggests running the entire mission again.
    const TopPages pages = LastRunTopPages();
    if (pages == TopPages::None)
        return;
    bool success = false;
    if (pages == TopPages::Listed) {
        // The running look; the Start button stays disabled while the
        // analysis runs (the running look would enable it as "Stop").
        m_window.SetStartStopEnabled(false);
        m_window.ShowTab(IMissionWindow::TabResults, 0, QString());
        m_window.UpdateMenus();
        m_run.ChangeButtonState(false);
        m_window.SetStartStopEnabled(false);
        m_window.UpdateMenus();
        // A cancelled question ends the command without a message, but the window must still be
        // taken out of its running look here.
        if (!ConfirmDeepSearchExportFile(m_window)) {
            RestoreWindow();
            return;
        }
        // The deep-search stage of the last run: refused when that run or its
        // reports were cancelled.
        MissionReportStage stage(m_window, m_run.Jobs(), m_run.Download1, m_run.m_Times);
        stage.m_bCancelReports = m_run.m_bCancelReports;
        // The flag is read again after the stage, because a cancel can arrive while the reports
        // are being made; the result then counts as a failure.
        success = stage.CreateReports2() && !m_run.m_bCancelReports;
        // The window is restored before either message appears, so it is already idle while the
        // message box waits.
        RestoreWindow();
    }
    if (success) {
        Prompt::Message(Localized(9873, "Deep Search Analysis Complete!"), PromptButtons::Ok, PromptIcon::Exclamation,
                        Localized(9874, "Deep Search"));
    } else {
        Prompt::Message(
            Localized(9871, "Unable to Run Deep Search Analysis!\\r\\nSuggest you Re-run Entire Mission."),
            PromptButtons::Ok, PromptIcon::Exclamation, Localized(9872, "Analysis Error"));
    }
}

void DeepSearchControls::RestoreWindow()
{
    // Lowers the flag that ConfirmDeepSearchExportFile raised, so that it does not stay set after
    // this analysis.
    GlobalModule::SetDeepSearch(false);
    m_window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabGeneralOptions, QString());
    m_window.SetStartStopEnabled(true);
    m_window.UpdateMenus();
    m_run.ChangeButtonState(true);
    // The running look disabled the options tab: it is shown again now that it
    // can be selected.
    m_window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabGeneralOptions, QString());
    SetMousePointer(ScreenHelper::DefaultPointer);
}

void DeepSearchControls::CmdDeepSearchPause_Click()
{
    // Only a request is recorded here: the running search learns of it through
    // DeepSearchMissionPaused(). The pause button keeps its visibility but is disabled, so the
    // request cannot be clicked a second time meanwhile.
    m_paused = true;
    SetPauseButton(m_pauseVisible, false);
    m_window.SetStartStopEnabled(false);
    m_window.UpdateStatus(Localized(9666, "Pausing") + QStringLiteral("........"));
}

bool DeepSearchControls::ConfirmDeepSearchExportFile(MissionFormModel& window)
{
    DeepSearchState& state = DeepSearchState::Instance();
    // The flag starts lowered, so the two early returns of true below mean "carry on, without a
    // deep search". Callers must read the flag to learn whether one is wanted; the return value
    // only tells whether the person cancelled.
    GlobalModule::SetDeepSearch(false);
    MissionElements& elements = window.Elements();
    if (TopPagesValue(elements.Text(QStringLiteral("txtTopPages"))) <= 0)
        return true;
    const QString setting = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                                      QStringLiteral("ExportforSearch"), QString());
    if (setting.isEmpty())
        return true;
    // From here on a deep search is wanted, and each path that cancels has to lower the flag again
    // before it returns false.
    GlobalModule::SetDeepSearch(true);
    const QString keywords = elements.Text(KeywordsControl);
    if (GlobalModule::UnattendedRun()) {
        state.ExportAnswer = DeepSearchState::AnswerAppend;
        state.KeywordKind = KeywordKindOf(keywords);
        return true;
    }
    // Only the file name gets ".csv": a period in a folder name stays.
    const QString path = modDeepSearch::ExportFileName(setting, false, 0);
    if (CommonProcs::FileExists(path)) {
        // The pointer goes back to the normal one while a question is open, and to the hourglass
        // once it is answered.
        SetMousePointer(ScreenHelper::DefaultPointer);
        const int answer = Prompt::ShowCustom(
            CommonProcs::FillPlaceholders(
                Localized(9875, "%1 already exists!\\r\\nPlease indicate Overwrite or Append."),
                {QStringLiteral("%1"), path}),
            Localized(9876, "Export File Exists"),
            {Localized(9877, "&Overwrite"), Localized(9878, "&Append"), Localized(9879, "&Cancel Deep Search")});
        state.ExportAnswer = answer;
        // A box closed without a button cancels, as its last button does.
        if (answer != DeepSearchState::AnswerOverwrite && answer != DeepSearchState::AnswerAppend) {
            state.ExportAnswer = DeepSearchState::AnswerCancel;
            GlobalModule::SetDeepSearch(false);
            return false;
        }
        NestedWait::ProcessEvents("DeepSearchControls::ConfirmDeepSearchExportFile");
        SetMousePointer(ScreenHelper::Hourglass);
    }

    state.KeywordMode = DeepSearchState::KeywordModeAsEntered;
    // A single quote mark anywhere in the basket makes the whole basket count as quoted, which
    // selects both the question asked and the direction of the rewriting.
    const bool quoted = keywords.contains(u'"');
    SetMousePointer(ScreenHelper::DefaultPointer);
    // Answers count from 1 in this order: 1 (No) keeps the keywords as they are, 2 (Yes) rewrites
    // them, and anything else, a closed box included, cancels. Changing the order of the buttons
    // means changing the tests below.
    const QStringList buttons = {Localized(8737, "&No"), Localized(8736, "&Yes"), Localized(9882, "Cancel Deep Search")};
    const int answer =
        quoted ? Prompt::ShowCustom(Localized(9883, "The Original Mission Keywords contain some quoted keywords (Exact "
                                                    "Search).\\r\\nWould you like to make all searches Non-Exact "
                                                    "Searches?"),
                                    Localized(9884, "Deep Search Exact Mode"), buttons)
               : Prompt::ShowCustom(Localized(9880, "The Original Mission Keywords contain no quoted keywords (No Exact "
                                                    "Searches).\\r\\nWould you like to make all searches Exact "
                                                    "Searches?"),
                                    Localized(9881, "Deep Search Non-Exact Mode"), buttons);
    NestedWait::ProcessEvents("DeepSearchControls::ConfirmDeepSearchExportFile exact");
    if (answer != 1 && answer != 2) {
        GlobalModule::SetDeepSearch(false);
        return false;
    }
    SetMousePointer(ScreenHelper::Hourglass);
    if (answer == 1)
        return true;

    // Yes turns the basket around line by line: in a quoted basket "red shoes" loses its quotes,
    // in an unquoted one red shoes gains them. Blank lines are dropped on the way, so no empty
    // pair of quotes is produced.
    QString rewritten;
    for (const QString& line : KeywordLines(keywords)) {
        if (quoted)
            rewritten += ModAnalyzer::RemoveQuotes(ModAnalyzer::TrimSpaces(line)) + Crlf;
        else
            rewritten += QLatin1Char('"') + line + QLatin1Char('"') + Crlf;
    }
    rewritten += Crlf;
    // Only the removal of quotes needs a mode of its own. When quotes were added, the mode stays
    // as entered, since the quotes now in the basket mark the keywords as exact.
    if (quoted)
        state.KeywordMode = DeepSearchState::KeywordModeNonExact;
    elements.SetText(KeywordsControl, rewritten);
    window.RefreshView();
    return true;
}

void DeepSearchControls::AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled)
{
    // Kept for the length of the search so that CancelReports can ask it when modDeepSearch calls
    // back.
    m_cancelled = cancelled;
    m_running = true;
    // The destructor resets the state on every way out, an exception included. Otherwise Running()
    // would stay true and the caller's function would be kept beyond the call it was given for.
    struct Done {
        DeepSearchControls& controls;
        ~Done()
        {
            controls.m_running = false;
            controls.m_cancelled = {};
        }
    } done{*this};
    modDeepSearch::AnalyzeTopPages(*this, MissionIndex, m_options);
}

bool DeepSearchControls::CancelReports() const
{
    // Outside a search m_cancelled is empty, and calling an empty std::function throws, hence the
    // test before the call. The run's own flag counts in either case.
    return (m_cancelled && m_cancelled()) || m_run.m_bCancelReports;
}

void DeepSearchControls::SetPauseButton(bool visible, bool enabled)
{
    m_pauseVisible = visible;
    m_pauseEnabled = enabled;
    if (m_view)
        m_view->SetPauseButton(visible, enabled);
}

void DeepSearchControls::SetStartEnabled(bool enabled)
{
    m_window.SetStartStopEnabled(enabled);
}

bool DeepSearchControls::LinkPopularityChecked() const
{
    // Without a view the box counts as not ticked.
    return m_view && m_view->LinkPopularityChecked();
}

void DeepSearchControls::SetMainWindowMinimized(bool minimized)
{
    if (m_view)
        m_view->SetMainWindowMinimized(minimized);
}

bool DeepSearchControls::InsureConnection()
{
    return MainMDIFormInstance().InsureConnection(true);
}

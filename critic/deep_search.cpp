/*
 * Runs one deep search for a mission: for each picked engine and keyword line it reads the saved
 * top pages list, has the listed pages analysed one at a time and logs those with few words to a
 * warnings file. AnalyzeTopPages makes a DeepSearchRun and calls Start, Walk and End in that
 * order; the destructor calls End too, so an exception still closes the files and resets the
 * flags. The run and the page analysis meet in two shared objects, DeepSearchState and
 * AnalysisFlags, so a page's values there must be cleared before its analysis and read right after
 * it.
 */
#include "critic/analysis_flags.h"
#include "platform/nested_wait.h"
#include "critic/deep_search.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/file.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "critic/analyzer_info.h"
#include "critic/deep_search_state.h"
#include "critic/engine_popularity.h"
#include "critic/mod_analyzer.h"
#include "engines/mission_text.h"
#include "engines/url_helpers.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reports/top_pages_list.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"

#include <QCoreApplication>
#include <QProcess>
#include <cmath>

namespace modDeepSearch {

namespace {

const QString Module = QStringLiteral("modDeepSearch");
const QString HeaderLine = QStringLiteral(
    "Sort,Date,Time,Engine,Keyword,Position,Page,Local Path,Page ID,Export ID,Area,Display Area,Type,Frequency,"
    "Words,Weight,Prominence,Other, Prom Occurance");

QString Localized(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

QString EngineValue(const QString& engine, const QString& name)
{
    return URLModule::CachedEngineText(engine, CommonProcs::EngineKey(engine) + name, QString());
}

QString CommandLineText(const DeepSearchOptions& options)
{
    // A text in the options wins over the process's own arguments, which are used only when the
    // flag is set and the text is empty.
    if (!options.useProcessCommandLine || !options.commandLine.isEmpty())
        return options.commandLine;
    if (!QCoreApplication::instance())
        return {};
    // The program's own name is dropped. Arguments are joined by single spaces, so one that held
    // spaces can't be told from several.
    return QCoreApplication::arguments().mid(1).join(u' ');
}

// One deep search from its start to its end sequence.
class DeepSearchRun {
public:
    DeepSearchRun(IDeepSearchWindow& frm, const MissionDataType& mission, const DeepSearchOptions& options)
        : m_frm(frm), m_mission(mission), m_options(options), m_state(DeepSearchState::Instance())
    {
    }
    // Does nothing after End(true), since m_ended is then set; otherwise it closes the run without
    // the status reset, the viewer or the hang-up step.
    ~DeepSearchRun() { End(false); }

    void Start();
    void Walk();
    void LinkPopularity()
    {
        // Gets m_request as the last page left it. Walk calls this only after all engines are
        // done, so a cancelled walk skips it.
        if (m_frm.LinkPopularityChecked())
            RefreshEnginePopularity(m_request, m_linkPopEngine);
    }
    // The end sequence; the viewer and the hang-up only when the run ends in order.
    void End(bool inOrder);

private:
    // Runs the pause; false when the user gave up on the connection.
    bool Pause(bool checkConnection);
    // False when the walk is to end (cancel, or no connection after a pause).
    bool Boundary(bool keyword)
    {
        // Cancel is tested before pause, so a run that is both paused and cancelled ends without
        // showing the pause message.
        if (m_frm.CancelReports())
            return false;
        // keyword becomes Pause's checkConnection: a pause taken before a keyword tests the
        // connection, one taken between pages does not and so can't end the walk.
        if (m_frm.DeepSearchMissionPaused())
            return Pause(keyword);
        return true;
    }
    bool TopPages(const QString& engine, const QString& phrase, int budget, const QString& altMarker, bool partial);
    void Warn();

    // The window, mission and options belong to the caller and must outlive the run; the
    // destructor may still call the window.
    IDeepSearchWindow& m_frm;
    const MissionDataType& m_mission;
    const DeepSearchOptions& m_options;
    DeepSearchState& m_state;
    AnalysisFlags& m_flags = AnalysisFlags::Instance();
    CAnalyzerInfo m_request;
    QString m_linkPopEngine;
    // Null unless both the export and the warnings file were opened; Warn then writes nothing.
    std::shared_ptr<CFile> m_warnings;
    bool m_ended = false;
};

void DeepSearchRun::Start()
{
    AnalysisFlags::Instance().g_bConnectionChecked = false;
    GlobalModule::SetStatus(Localized(4100, QStringLiteral("Wait.")) + QStringLiteral("....."), 0, 0);
    m_state.ExportID = ExportIdFrom(CommandLineText(m_options));
    const QString lastPageID = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                                         QStringLiteral("LastPageID"), QStringLiteral("0"));
    // nearbyint sends halves to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5
    // gives 4.
    const double last = std::nearbyint(Compat::Val(lastPageID));
    // The range is tested before the cast because converting a double that doesn't fit in qint32
    // is undefined. A stored -3 or 3000000000 gives 0.
    m_state.LastPageID = (last >= 0 && last <= 2147483647.0) ? static_cast<qint32>(last) : 0;
    m_state.StoredPageID = m_state.LastPageID;

    const QString setting = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                                      QStringLiteral("ExportforSearch"));
    m_flags.g_bDeepSearchExportOpen = false;
    // Without this setting the search still runs, but writes neither an export nor warnings.
    if (!setting.isEmpty()) {
        const bool unattended = GlobalModule::UnattendedRun();
        const QString path = ExportFileName(setting, unattended, m_state.KeywordKind);
        m_flags.g_bDeepSearchExportOpen = true;
        m_state.ExportFile = std::make_shared<CFile>();
        CFile::OpenMode mode = CFile::ModeTextWrite;
        // The stored answer counts only when the file is there; a missing file is opened for
        // writing whatever the answer was.
        if (CommonProcs::FileExists(path)) {
            switch (m_state.ExportAnswer) {
            case DeepSearchState::AnswerOverwrite:
                mode = CFile::ModeTextWrite;
                break;
            // Cancel gives up the export, not the search. ExportFile is then set but never opened,
            // so the flag, not the pointer, tells whether an export is under way.
            case DeepSearchState::AnswerCancel:
                m_flags.g_bDeepSearchExportOpen = false;
                break;
            default:
                // Append, also to a file that appeared after the question was asked.
                mode = CFile::ModeTextAppend;
                break;
            }
        }
        if (m_flags.g_bDeepSearchExportOpen) {
            if (!m_state.ExportFile->OpenFile(path, mode, false, true)) {
                m_flags.g_bDeepSearchExportOpen = false; // CFile has told the user
            } else {
                // Only an empty file gets the header, so appending to an earlier export doesn't
                // put a second one among its rows.
                if (m_state.ExportFile->Length() < 1)
                    m_state.ExportFile->WriteLine(HeaderLine);
                m_warnings = std::make_shared<CFile>();
                // Unattended runs add to the earlier warnings, others start the file afresh. If it
                // can't be opened, only the warnings are lost and the export goes on.
                if (!m_warnings->OpenFile(WarningsFile(), unattended ? CFile::ModeTextAppend : CFile::ModeTextWrite,
                                          false, true))
                    m_warnings.reset();
            }
        }
    }
    m_frm.SetDeepSearchMissionPaused(false);
    m_frm.SetPauseButton(true, true);
    m_linkPopEngine =
        GlobalModule::EngineConfig().Get(QStringLiteral("EngineForLinkPop"), QStringLiteral("Lycos")).toString();
}

bool DeepSearchRun::Pause(bool checkConnection)
{
    m_frm.SetMainWindowMinimized(true);
    Prompt::Message(Localized(4101, QStringLiteral("This Deep Search is Paused....Click OK to Continue Deep Search")),
                    PromptButtons::Ok, PromptIcon::Exclamation, Localized(4102, QStringLiteral("Deep Search Paused")));
    bool goOn = true;
    if (checkConnection) {
        // There is no limit on the tries: the loop ends with a connection or with an answer other
        // than Yes.
        while (!m_frm.InsureConnection()) {
            const PromptAnswer answer =
                Prompt::Message(Localized(4103, QStringLiteral("Unable to re-establish an Internet Connection!\r\n"
                                                               "Do you wish to try again?")),
                                PromptButtons::YesNo, PromptIcon::Question,
                                Localized(4104, QStringLiteral("No Internet Connection")));
            if (answer != PromptAnswer::Yes) {
                goOn = false;
                break;
            }
        }
    }
    // Cleared also when the user gives up. Were it left set, the next Boundary would pause again
    // at once.
    m_frm.SetDeepSearchMissionPaused(false);
    m_frm.SetPauseButton(true, true);
    m_frm.SetStartEnabled(true);
    m_frm.SetMainWindowMinimized(false);
    return goOn;
}

void DeepSearchRun::Walk()
{
    const qint32 numTopPages = m_mission.NumTopPages;
    const QStringList phrases = m_mission.SearchKeywords.split(u'\n');
    for (const QString& engine : m_mission.PickedEngines) {
        const QString indexDateStart = EngineValue(engine, QStringLiteral("IndexDateStart"));
        // Lines to read from each list, more than the pages wanted because some lines are passed
        // over: for 10 pages it is 20, or 30 when the engine has an IndexDateStart.
        const int budget = numTopPages * (indexDateStart.isEmpty() ? 2 : 3);
        const QString altMarker =
            MissionModule::ExpandCharCodes(EngineValue(engine, QStringLiteral("AltAnalysisURLParseStart")));
        const bool partial =
            GlobalModule::EngineKB().GetValue(engine, QStringLiteral("EnablePartialMatching")).toUpper() ==
            QLatin1String("YES");
        for (const QString& line : phrases) {
            if (!Boundary(true))
                return;
            QString phrase = line;
            // Splitting at the line feed leaves a carriage return on lines that end in both; it
            // goes here with trailing blanks. Leading blanks stay in the phrase.
            while (!phrase.isEmpty() && phrase.back().isSpace())
                phrase.chop(1);
            if (phrase.isEmpty())
                continue;
            if (!TopPages(engine, phrase, budget, altMarker, partial))
                return;
        }
    }
    LinkPopularity();
}

// Returns false only when Boundary ends the walk. A missing list returns true, so the walk goes on
// with the next keyword.
bool DeepSearchRun::TopPages(const QString& engine, const QString& phrase, int budget, const QString& altMarker,
                             bool partial)
{
    const QString path = ModAnalyzer::TopPagesListPath(engine, phrase);
    if (!CommonProcs::FileExists(path))
        return true;
    QStringList lines = ModAnalyzer::ReadTopPagesList(path, budget);
    // Fills up to budget so that the index j - 1 below is valid for every j: a list of 12 lines
    // with a budget of 20 gets 8 empty ones, which the loop passes over.
    while (lines.size() < budget)
        lines.append(QString());
    qint32 taken = 0;
    for (int j = 1; j <= budget; ++j) {
        if (taken >= m_mission.NumTopPages)
            break;
        if (!Boundary(false))
            return false;
        const QString& line = lines.at(j - 1);
        GlobalModule::SetStatus(
            CommonProcs::FillPlaceholders(Localized(4105, QStringLiteral("Processing...%1")), {QStringLiteral("%1"), line}),
            0, 0);
        // Pending events run here, so that a pause or cancel from the window can be seen by the
        // next Boundary.
        NestedWait::ProcessEvents("DeepSearchRun::TopPages");
        if (line.isEmpty())
            continue;
        const ModAnalyzer::TopPageLine fields = ModAnalyzer::SplitTopPageLine(line);
        const QString url = fields.url;
        // The page to analyse can differ from the listed one; a line with fewer than three fields,
        // or an empty third choice, falls back to the listed address.
        const QString analysisUrl = (fields.fields < 3 || fields.analysisUrl.isEmpty()) ? url : fields.analysisUrl;
        const QString marker = analysisUrl != url ? altMarker : QString();
        // A line without a host (the bare "http://" of a listing whose link
        // was not found) names no page: passed over like an empty one.
        const QString host = URLModule::HostOf(analysisUrl);
        if (host.isEmpty())
            continue;

        ModAnalyzer::SetSinglePageRequest(m_request, analysisUrl, host, engine, partial);
        m_request.Page_SearchKeywords = m_state.KeywordMode == DeepSearchState::KeywordModeNonExact
                                            ? ModAnalyzer::RemoveQuotes(phrase)
                                            : phrase;
        m_request.Page_SearchPosition = j;
        m_request.LinkPopEngine = m_linkPopEngine;
        m_request.ReportSettings = m_frm.ReportSettings();

        if (j >= 31 && j <= 50) {
            ++taken; // no bucket for these positions: counted, not analysed
            continue;
        }
        // Without this reset, a page whose analysis sets none of these would be judged by the
        // previous page's counts.
        m_state.PageWords = 0;
        m_state.BodyTextWords = 0;
        m_state.WarnURL.clear();
        m_state.WarnEngine.clear();
        ModAnalyzer::AnalyzePage(m_request, marker);
        // A skipped page doesn't add to taken, so a later line within the budget can fill its
        // place.
        if (m_flags.g_bAnalysisSkipped)
            continue;
        Warn();
        ++taken;
    }
    return true;
}

void DeepSearchRun::Warn()
{
    if (m_state.WarnURL.isEmpty() || !m_warnings || !m_warnings->IsOpen())
        return;
    // The limits themselves pass: 149 page words are too few and 150 are not; likewise 99 and 100
    // for body text below.
    const bool fewPageWords = m_state.PageWords < 150;
    const bool fewBodyWords = m_state.BodyTextWords < 100;
    if (!fewPageWords && !fewBodyWords)
        return;
    // The introduction is written with the first warning only. A run without warnings thus leaves
    // a fresh file empty, and End opens no viewer for it.
    if (m_warnings->Length() == 0)
        m_warnings->WriteLine(Localized(
            4106, QStringLiteral("The following pages processed by Deep Search contained abnormally low Page Word or "
                                 "Body Text Word counts, and should be manually checked for validity:\r\n")));
    QString text;
    if (fewPageWords && fewBodyWords)
        text = Localized(4108, QStringLiteral("Engine %1, URL %2 contained only %3 Page words and contained only %4 "
                                              "Body Text words."));
    else if (fewPageWords)
        text = Localized(4109, QStringLiteral("Engine %1, URL %2 contained only %3 Page words."));
    else
        text = Localized(4110, QStringLiteral("Engine %1, URL %2 contained only %4 Body Text words."));
    // Values for all four placeholders are passed whichever text was chosen; the shorter texts
    // simply lack one of them.
    m_warnings->WriteLine(CommonProcs::FillPlaceholders(
        text, {QStringLiteral("%1"), m_state.WarnEngine, QStringLiteral("%2"), m_state.WarnURL, QStringLiteral("%3"),
               QString::number(m_state.PageWords), QStringLiteral("%4"), QString::number(m_state.BodyTextWords)}));
}

void DeepSearchRun::End(bool inOrder)
{
    if (m_ended)
        return;
    // Set before the work, so that an exception further down doesn't make the destructor go
    // through the sequence again.
    m_ended = true;
    if (inOrder)
        GlobalModule::SetStatus(QString(), 0, 0);
    qint64 warningsLength = 0;
    if (m_flags.g_bDeepSearchExportOpen) {
        if (m_state.ExportFile)
            m_state.ExportFile->CloseFile();
        if (m_warnings) {
            // The length is taken while the file is still open; it decides below whether the
            // viewer is shown.
            warningsLength = m_warnings->Length();
            m_warnings->CloseFile();
        }
    }
    // Covers a run during which the export flag was cleared while the warnings were open;
    // warningsLength then stays 0 and no viewer opens.
    if (m_warnings && m_warnings->IsOpen())
        m_warnings->CloseFile();
    m_state.ExportFile.reset();
    m_state.StorePageID();
    if (inOrder && warningsLength > 0 && !GlobalModule::UnattendedRun()) {
        // A showWarnings callback takes the place of xdg-open. startDetached reports only whether
        // the process started, not whether the file was displayed.
        const bool shown = m_options.showWarnings ? m_options.showWarnings(WarningsFile())
                                                  : QProcess::startDetached(QStringLiteral("xdg-open"),
                                                                            {WarningsFile()});
        if (!shown)
            Prompt::Message(Localized(4111, QStringLiteral("Unable to locate NOTEPAD.EXE for Load!")),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(10835, QStringLiteral("Shell Error")));
    }
    m_flags.g_bDeepSearchExportOpen = false;
    if (inOrder && CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference")) !=
                       QLatin1String("DEDICATED") &&
        CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                 QStringLiteral("HangUpAfterCriticMission"))
                .toUpper() == QLatin1String("YES")) {
        NestedWait::ProcessEvents("DeepSearchRun::End");
        TraceLog::Instance().Note(QStringLiteral("No dial-up connection to hang up after the deep search"));
    }
    GlobalModule::SetDeepSearch(false);
    m_frm.SetDeepSearchMissionPaused(false);
    m_frm.SetPauseButton(false, false);
}

} // namespace

// The order matters: the .csv ending is settled first, then an unattended run replaces it with a
// suffix for the keyword kind. "out/pages.v2.csv" stays as it is when attended and becomes
// "out/pages_inexact.csv" when unattended with kind 1.
QString ExportFileName(const QString& setting, bool unattended, qint32 keywordKind)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare file name yields 0 and an empty
    // folder. Splitting first keeps dots in folder names out of the cuts below.
    const qsizetype split = std::max(setting.lastIndexOf(u'/'), setting.lastIndexOf(u'\\')) + 1;
    const QString folder = setting.left(split);
    QString name = setting.mid(split);
    // Cuts at the first dot, not the last: "run.2.txt" becomes "run".
    auto cutAtDot = [](QString& text) {
        const qsizetype dot = text.indexOf(u'.');
        if (dot >= 0)
            text.truncate(dot);
    };
    if (!name.contains(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        cutAtDot(name);
        name += QStringLiteral(".csv");
    }
    if (unattended) {
        cutAtDot(name);
        name += keywordKind == 1 ? QStringLiteral("_inexact.csv")
                : keywordKind == 0 ? QStringLiteral("_exact.csv")
                                   : QStringLiteral("_single.csv");
    }
    return folder + name;
}

// Takes the text up to the first closing bracket, with the prefix matched in any letter case: "x
// exportid( 42 ) y" gives "42". A missing prefix or bracket gives an empty ID.
QString ExportIdFrom(const QString& commandLine)
{
    const QString prefix = QStringLiteral("EXPORTID(");
    const qsizetype at = commandLine.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype start = at + prefix.size();
    const qsizetype close = commandLine.indexOf(u')', start);
    if (close < 0)
        return {};
    return commandLine.mid(start, close - start).trimmed();
}

QString WarningsFile()
{
    return CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("SearchWarnings.txt"));
}

void AnalyzeTopPages(IDeepSearchWindow& frm, qint16 MissionIndex, const DeepSearchOptions& options)
{
    TraceScope trace(Module, QStringLiteral("Sub AnalyzeTopPages"), {{QStringLiteral("MissionIndex"), MissionIndex}});
    try {
        if (MissionIndex < 0 || MissionIndex >= GlobalModule::Missions().size())
            throw AppError(9, QStringLiteral("Subscript out of range"), Module);
        // The run refers to this mission without copying it, so the entry must stay in place until
        // End, although events are processed during the walk.
        DeepSearchRun run(frm, GlobalModule::Missions()[MissionIndex], options);
        run.Start();
        {
            // Only this loop's analyses run as the deep search's.
            struct Running {
                // Tied to the scope so that an exception clears the flag too. Either way it is
                // false before End runs, while the link popularity step at the end of Walk still
                // sees it true.
                Running() { AnalysisFlags::Instance().g_bDeepSearchRunning = true; }
                ~Running() { AnalysisFlags::Instance().g_bDeepSearchRunning = false; }
            } running;
            run.Walk();
        }
        run.End(true);
    } catch (const AppError& error) {
        // The run's own end has closed the files and ended the deep search.
        trace.ReportOrRethrow(error);
    }
}

void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled)
{
    // A local window that lives until the nested call returns, as the run's reference to it
    // requires.
    DeepSearchRunWindow window(cancelled);
    AnalyzeTopPages(window, MissionIndex);
}

} // namespace modDeepSearch

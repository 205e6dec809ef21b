/*
 * Fills the controls of a mission window through MissionElements, addressing each one by its name,
 * and works out the results folder that the window proposes. The settings come in three sets:
 * fixed design values, load values taken from the command-line switch or the settings file, and
 * the extra values of a new mission. The folder proposal is split in two: one overload gathers the
 * facts from the window's model and the mission record, and the other decides on those facts alone
 * whether the box is kept or replaced.
 */
#include "reporter/mission_defaults.h"

#include "core/run_state.h"
#include "critic/top_pages_mission.h"
#include "engines/results_file_naming.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_transfer.h"
#include "services/global_stores.h"

namespace MissionDefaults {

namespace {

QString ReadIni(const char* section, const char* key, const QString& fallback)
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                    QString::fromLatin1(key), fallback);
}

void Tick(MissionElements& form, const char* name, qint32 value = 1)
{
    form.SetCheck(QString::fromLatin1(name), value);
}

} // namespace

void ApplyDesignValues(MissionElements& form)
{
    // The flag is remembered here and put back at the end, so that filling in these values does
    // not count as an edit, whatever the setters do to it.
    const bool changed = form.DataChanged;
    // The first entry names std::pair to fix the element type of the list; the plain braced
    // entries after it convert to that type.
    for (const auto& [name, text] : {std::pair{"MatchesText", "30"}, {"TimeoutText", "50"}, {"SimulText", "8"},
                                     {"txtTopPages", "0"}, {"RetryText", "3"}, {"WaitText", "15"},
                                     {"txtMaxNumberOfEntriesToDownLoad", "20"},
                                     {"txtTallyhawkCustomReportGuid", "Most Recent Searches by Entry Page (All)"}})
        form.SetText(QString::fromLatin1(name), QString::fromLatin1(text));
    for (const char* name : {"chkRunLinkSiteStats", "chkKeywordSummary", "chkTrend", "chkAlert", "chkConcise", "chkCompetitive",
                             "chkPageKeyword", "chkDetail", "chkSummary", "chkLog", "chkURLVer", "chkVisStats", "chkCleanUp",
                             "chkEmailMultipart"})
        Tick(form, name);
    form.Choose(QStringLiteral("optSponsoredOptions(2)"));
    form.Choose(QStringLiteral("optUseDefaultorCustomSlowSearch(0)"));
    form.DataChanged = changed;
}

void ApplyLoadValues(MissionElements& form)
{
    const GlobalModule::CommandLineSwitches& switches = GlobalModule::Switches();
    // The switch replaces the settings file as a whole: SLOWSEARCH(3,9) puts "3" and "9" in the
    // delay boxes and returns before any setting is read.
    if (switches.gbSlowSearch) {
        Tick(form, "chkSlowSearch");
        form.SetText(QStringLiteral("txtMinSearchDelay"), QString::number(switches.gnSlowSearchMin));
        form.SetText(QStringLiteral("txtMaxSearchDelay"), QString::number(switches.gnSlowSearchMax));
        return;
    }
    // Only a trimmed "1" ticks the box. Any other text, such as "true", clears it rather than
    // leaving it as it was.
    Tick(form, "chkSlowSearch", ReadIni("Reporter", "SlowSearch", QStringLiteral("0")).trimmed() == QLatin1String("1") ? 1 : 0);
    form.SetText(QStringLiteral("txtMinSearchDelay"), ReadIni("Reporter", "MinSearchDelay", QStringLiteral("2")));
    form.SetText(QStringLiteral("txtMaxSearchDelay"), ReadIni("Reporter", "MaxSearchDelay", QStringLiteral("6")));
}

void SetDefaultValues(MissionElements& form)
{
    TraceScope trace(QStringLiteral("MISSION.FRM"), QStringLiteral("SUB SETDEFAULTVALUES"));
    form.SetValue(QStringLiteral("oTab"), 1);
    const QString columns = QStringLiteral("lstExportColumns");
    // With no columns the start index is -1 and the loop does not run; this relies on qsizetype
    // being signed.
    for (qsizetype i = form.Entries(columns).size() - 1; i >= 0; --i)
        form.SetTicked(columns, i, true);
    Tick(form, "chkIncludeGraphs");
    Tick(form, "chkRunLinkSiteStats");
    Tick(form, "chkNoPageFoundOption");
    Tick(form, "chkExportIncludeSponsored", 0);
    Tick(form, "chkExportIncludeCompetitor");
    const QString dataFolder = MissionModule::GetDefaultDataFolder();
    form.SetText(QStringLiteral("txtVLDataStoreLocation"), dataFolder);
    form.SetText(QStringLiteral("txtExportSCAsSecondaryDataLocation"), dataFolder);
    form.SetText(QStringLiteral("lblMissionGUID"), MissionModule::CreateMissionGuid());
    for (const char* name : {"chkTrend", "chkAlert", "chkConcise", "chkKeywordSummary", "chkVisStats"})
        Tick(form, name);
}

bool UpdateCheckShown()
{
    // The comparison is exact, so "off" in lower case still shows the box.
    return ReadIni("Check Update", "UpdateCheck", QStringLiteral("ON")) != QLatin1String("OFF");
}

QString ProposedResultsFolder(const QString& domainText, qint32 missionId)
{
    // With the root "/data/Reports", a domain whose file-name form is "example" gives
    // "/data/Reports/example". When that form is empty, mission 7 gets "/data/Reports/Mission 7".
    QString name = modSerpcompass::DomainToFilename(domainText);
    if (name.isEmpty())
        name = QStringLiteral("Mission ") + QString::number(missionId);
    QString root = GlobalModule::ReporterPath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + name;
}

void SetResultsDefault(MissionElements& form, const ResultsDefaultState& state)
{
    const QString box = QStringLiteral("ResultsDirText");
    // Tested before the rules for keeping the box, so a folder already shown there is overwritten
    // for a temporary mission.
    if (form.Value(QStringLiteral("CriticInvokedMission")).toBool()) {
        form.SetText(box, state.temporaryResults);
        return;
    }
    const QString proposed = ProposedResultsFolder(form.Text(QStringLiteral("cmbDomainName")), state.missionId);
    // An empty box takes the proposal whatever the state says. A filled one is replaced only while
    // the mission is new, has never run and nobody chose the folder, so the proposal can follow a
    // changed domain until then.
    if (!form.Text(box).isEmpty() &&
        (state.resultsDirChosen || state.lastRunDate != 0 || !state.newMission))
        return;
    form.SetText(box, proposed);
}

void SetResultsDefault(MissionFormModel& form, bool resultsDirChosen)
{
    ResultsDefaultState state;
    state.resultsDirChosen = resultsDirChosen;
    state.newMission = form.lNewMission;
    // Record() is read only for an index inside the mission list. Otherwise the state keeps its
    // defaults, and a window without a domain is offered "Mission 0".
    if (form.MissionIndex() >= 0 && form.MissionIndex() < GlobalModule::MissionData().size()) {
        const MissionDataType& record = form.Record();
        state.lastRunDate = record.LastRunDate;
        state.missionId = record.MissionID;
    }
    if (const TopPagesMission* critic = form.CriticMissionForm())
        state.temporaryResults = critic->ResultsFolder();
    SetResultsDefault(form.Elements(), state);
    form.RefreshView();
}

} // namespace MissionDefaults

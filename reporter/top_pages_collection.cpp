/*
 * Prepares a mission window for one keyword at one engine by writing its elements by control name
 * and then redrawing it. FillMission checks the mission slot before it writes anything, so a False
 * result leaves the window as it was.
 */
#include "reporter/top_pages_collection.h"

#include "core/common_module.h"
#include "critic/analyzer_start_checks.h"
#include "platform/trace_log.h"
#include "reporter/mission_defaults.h"
#include "reporter/mission_form_model.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

namespace TopPagesCollection {

QString MatchesFor(const QString& topXXCount)
{
    // The number only decides; the text itself is returned. "75 " gives "75", and "20" gives "50".
    return AnalyzerStartChecks::LeadingInteger(topXXCount) >= 50 ? topXXCount.trimmed() : QStringLiteral("50");
}

bool FillMission(MissionFormModel& window, TopPagesMission& mission, const TopPagesMission::Request& request)
{
    TraceScope trace(QStringLiteral("TopPagesCollection"), QStringLiteral("Function FillMission"),
                     {{QStringLiteral("Domain"), request.Domain}, {QStringLiteral("EngineName"), request.EngineName}});
    // The same index addresses MissionSlots further down, so both bounds are checked here, before
    // the first change.
    const qint16 index = window.MissionIndex();
    if (index < 0 || index >= GlobalModule::MissionSlots().size())
        return false;
    MissionElements& e = window.Elements();
    window.SetCriticMissionForm(&mission);
    e.SetText(QStringLiteral("cmbDomainName"), request.Domain);
    e.SetCheck(QStringLiteral("chkRunLinkSiteStats"), 0);
    e.SetText(QStringLiteral("KeywordBasket1.KeywordsControl"), request.Keyword);
    e.SetCheck(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"), 1);
    // The domain replaces "%1" after the localized text is fetched, so a translation can place it
    // anywhere in the name.
    e.SetText(QStringLiteral("MissionNameText"),
              CommonModule::GetLocalizedString(8782, QStringLiteral("Search Positions for %1"))
                  .replace(QLatin1String("%1"), request.Domain));
    MissionDefaults::SetResultsDefault(window, false);
    window.Picker().SetSelected(request.EngineName, true);
    e.SetText(QStringLiteral("MatchesText"), MatchesFor(request.TopXXCount));
    e.SetValue(QStringLiteral("oTab"), 7);
    // Saved before the run into the mission's own folder, never asked for.
    GlobalModule::MissionSlots()[index].FileName = mission.MissionFile();
    window.SetDataChanged(true);
    // Comes after all the writes, so the redraw sees the finished elements.
    window.RefreshView();
    return true;
}

} // namespace TopPagesCollection

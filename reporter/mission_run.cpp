#include "reporter/mission_run.h"

#include "reporter/mission_delivery.h"
#include "reporter/mission_delivery_steps.h"
#include "reporter/mission_report_stage.h"
#include "reporter/mission_searches.h"
#include "reporter/mission_state.h"
#include "reporter/running_missions.h"

MissionRun::MissionRun(IMissionWindow& window, QObject* parent)
    : QObject(parent), m_Window(window), m_Jobs(window, Download1)
{
    m_Window.SetRunValues(this);
}

MissionRun::~MissionRun()
{
    if (m_Window.RunValues() == this)
        m_Window.SetRunValues(nullptr);
    RunningMissions::Leave(this);
}

void MissionRun::StartButton_Click() {}
void MissionRun::mnuMissionStart_Click() {}
void MissionRun::StartMission(bool& continueFlag) { m_bContinueLastRun = continueFlag; }
void MissionRun::StopMission() {}
void MissionRun::PauseMission() {}
void MissionRun::CancelReports() {}
void MissionRun::Download1_BeginRun() {}
void MissionRun::Download1_BeforeDownload(const std::shared_ptr<EngineClass>&, qint16&) {}
void MissionRun::Download1_DownloadComplete(const std::shared_ptr<EngineClass>&, bool) {}
void MissionRun::Download1_DownloadError(const std::shared_ptr<EngineClass>&, const QString&) {}
void MissionRun::Download1_StatusChanged() {}
void MissionRun::Download1_OverrideDescription(const std::shared_ptr<EngineClass>&, QString&) {}
void MissionRun::Download1_EndRun(bool) {}
void MissionRun::UpdateNoiseWords() {}
void MissionRun::ScheduleRestart() {}
void MissionRun::tmrRunMission_Timer() {}
void MissionRun::ChangeButtonState(bool) {}
void MissionRun::UpdateStatus(const QString&) {}
QString MissionRun::StatusText(const QString& sMsg) const { return sMsg; }
QString MissionRun::MissionStartTime() const { return {}; }
QString MissionRun::MissionPrepTime() const { return {}; }
QString MissionRun::SearchRunTime() const { return {}; }
QString MissionRun::ReportCreationTime() const { return {}; }
QString MissionRun::MissionRunTime() const { return {}; }
QString MissionRun::MissionCompletionTime() const { return {}; }
QStringList MissionRun::RunSuccessfulSearches() const { return {}; }

#include "reporter/mission_report_stage.h"

#include "reports/reports.h"

MissionReportStage::MissionReportStage(IMissionWindow& window, MissionJobBuilder& jobs, Download& download,
                                       MissionRunTimes& times)
    : m_window(window), m_jobs(jobs), m_download(download), m_times(times)
{
}

MissionReportStage::~MissionReportStage() = default;

bool MissionReportStage::CreateReports() { return false; }

bool MissionReportStage::CreateReports2() { return false; }

void MissionReportStage::CreateLogFile() {}

void MissionReportStage::CancelReports()
{
    if (m_oReports)
        m_oReports->Cancel();
}

#include "reporter/mission_searches.h"

#include "net/download/download.h"
#include "net/download/mission_job_builder.h"

MissionSearches::MissionSearches(IMissionWindow& window, MissionJobBuilder& jobs, Download& download)
    : m_Window(window), m_Jobs(jobs), m_Download(download)
{
}

bool MissionSearches::RunQueries() { return false; }

QStringList MissionSearches::PauseStateDescriptions() { return {}; }

void MissionSearches::WritePauseState() {}

QStringList MissionSearches::EngineSet() { return {}; }

MissionSearches::BuildResult MissionSearches::BuildSearches(EngineCollection& working, bool showStatus)
{
    (void)working;
    (void)showStatus;
    return {};
}

void MissionSearches::OrderSearches(const EngineCollection& working, const BuildResult& built,
                                    EngineCollection& master)
{
    (void)working;
    (void)built;
    (void)master;
}

void MissionSearches::SetUpProgress(qint32 engineCount) { (void)engineCount; }

void MissionSearches::ConfigureDownload() {}

bool MissionSearches::IsDomainKeyword(const QString& keyword, const QString& domainField)
{
    (void)keyword;
    (void)domainField;
    return false;
}

QString MissionSearches::URLSearchText(const QString& url, const QString& uniqueText, bool useUniqueText,
                                       bool quoteUniqueText)
{
    (void)uniqueText;
    (void)useUniqueText;
    (void)quoteUniqueText;
    return url;
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the program keeps of one open Reporter mission. Only the fields that the
// common services read stand here so far; the mission subsystem adds the rest.
struct MissionDataType {
    qint16 MissionID = 0;
    QString MissionName;
    // The mission's results folder; empty when it has none of its own.
    QString OutputPath;
    // The site's domain (or domains, comma-separated) that the mission reports on.
    QString DomainName;
    // Start of the latest run (system date-time; 0: never).
    double LastRunDate = 0;
    // Start of the latest run on an earlier day than the latest.
    double PreviousRunDate = 0;
    // Start of the run before the latest one (in memory only).
    double PreviousReportDate = 0;
    // The report pipeline's name for PreviousReportDate: the start of the run
    // before the current one, whatever its day.
    double PriorRunDate() const { return PreviousReportDate; }
    // Listings to scan per search.
    qint16 SearchMatches = 30;
    // The run was started for a deep search of the top pages.
    bool CriticInvokedMission = false;
    // The engines picked for the mission, and parallel to them each engine's
    // former name (empty when none) and its list of failed-search links (each
    // ended by "|"). The report run changes all three in memory.
    QStringList PickedEngines;
    QStringList OldEngineName;
    QStringList PickedEnginesDetailError;
    qint16 NumPickedEngines() const { return static_cast<qint16>(PickedEngines.size()); }

    // Report options of the mission (what the common report tags and
    // conditions read). Company branding: a logo file path or web address,
    // the company's name and web site.
    QString CompanyLogo;
    QString CompanyName;
    QString CompanyWebSite;
    // Non-zero: reports leave out mention of the product / leave out tips.
    qint16 SuppressSerpcompass = 0;
    qint16 SuppressTips = 0;
    // Non-zero when keyword searches are chosen.
    qint16 SearchKeywordsCheck = 1;
    // 1: only the top ranking page on the Engine/Keyword report.
    qint16 ConciseTopPageOnly = 0;
    // Non-zero: graphs in reports.
    qint16 IncludeGraphs = 0;
    // 0 extra column with sponsored rankings, 1 sponsored included, 2 not shown.
    qint32 IncludeSponsoredOption = 0;
    qint16 IncludeNoPageFoundOption = 0;
};

namespace GlobalModule {

// The program-wide array of missions, indexed by the mission's index.
QList<MissionDataType>& Missions();

} // namespace GlobalModule

#pragma once

#include "critic/analyzer_start_checks.h"

#include <QString>
#include <functional>

// Start's check that a usable top-pages list stands behind the top-N
// comparison, offering the Reporter mission that collects the list.
namespace TopPagesCheck {

struct Fields {
    QString Domain;
    QString EngineName;
    QString Keyword;
    QString TopXXCount; // txtTopXXCount, changed by the check
    bool ReporterReturnAfterMission = false;
};

struct Hooks {
    std::function<void()> StartTopPagesMission;
    std::function<void()> LeaveRunState;
};

enum Result : qint16 { Missing = 0, MissionStarted = 1, Skip = 2, Adjust = 3, Usable = 4 };

// The listed pages of a list file, counted until limit is reached (a line
// naming an address: "HTTP:", "HTTPS:", ".COM", ".NET", ".ORG" or ".EDU"
// in any case); 0 for a missing file.
qint32 CountListedPages(const QString& listPath, qint32 limit);

// The check; where tells the tab and focus the window goes to (Tab 0: stay).
qint16 ValidateTopXXPages(const QString& listPath, Fields& fields, const Hooks& hooks,
                          AnalyzerStartChecks::StartStop& where);

} // namespace TopPagesCheck

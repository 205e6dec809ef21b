#pragma once

#include "critic/ireports_critic_report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The analysis report writer of a test: it records the properties the run
// sets, in order, as "Name=value" texts, keeps what it was handed, and answers
// Create as the test says (by default it writes a small file at FileName and
// answers True).
struct RecordedCriticReport {
    QStringList properties; // "FileName=/.../index.htm", "TopXLinkPopAvg=3", "InvalidMainFile=False" ...
    QString fileName;
    CCriticAnalyzer* parent = nullptr;
    std::shared_ptr<CReportsCommonInfo> commonInfo;
    CAnalyzerInfo* info = nullptr;
    CCriticDocuments* docProps = nullptr;
    CDataStore* criticStatistics = nullptr;
    qint32 topXLinkPopAvg = -1;
    CCriticComparisonPages* topXPages = nullptr;
    bool invalidMainFile = false;
    bool invalidCompareFile = false;
    IReportSettings* reportSettings = nullptr;
    bool created = false;
    bool result = false;
};

// Installs a maker of recording writers for its lifetime (the one before is
// put back afterwards: none).
class RecordingCriticReports {
public:
    RecordingCriticReports();
    ~RecordingCriticReports();
    RecordingCriticReports(const RecordingCriticReports&) = delete;
    RecordingCriticReports& operator=(const RecordingCriticReports&) = delete;

    // Every writer made, in order.
    QList<std::shared_ptr<RecordedCriticReport>> Reports;
    // Decides Create's answer; none: write the file and answer True.
    std::function<bool(RecordedCriticReport&)> OnCreate;

    // The property names a writer was given, in order.
    static QStringList PropertyNames(const RecordedCriticReport& report);
};

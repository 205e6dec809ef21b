#pragma once

#include "reports/ireport_writer.h"
#include "reports/ireport_writer_factory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Report writers of a test: each records the properties the driver sets (in
// order, as "Name=value" texts), keeps the objects it was handed, and answers
// Create as the factory says. By default Create writes a small file at
// FileName and answers True.
struct RecordedWriter {
    ReportWriterKind kind = ReportWriterKind::Menu;
    QStringList properties;   // "FileName=/.../x.htm", "MissionIndex=0", "ReportResults=<rows 12>" ...
    QString fileName;
    qint32 engineIndex = -1;
    bool created = false;
    bool cancelled = false;
    bool result = false;
    std::shared_ptr<CReportsKeywordMatches> keywordMatches;
    std::shared_ptr<CReportsUrlMatches> urlMatches;
    std::shared_ptr<CReportsResults> reportResults;
    std::shared_ptr<CReportsResults> previousResults;
    std::shared_ptr<CReportsVisibilityStatistics> visibilityStats;
    std::shared_ptr<CReportsCommonInfo> commonInfo;
    EngineCollection* searchList = nullptr;
    CReports* parent = nullptr;
    // Facts a test checks after the run, taken when Create is called.
    qint32 rowsAtCreate = -1;
};

class RecordingWriterFactory : public IReportWriterFactory {
public:
    // Every writer made, in order.
    QList<std::shared_ptr<RecordedWriter>> Writers;
    // Kinds the program "lacks" (CreateWriter answers nullptr).
    QList<ReportWriterKind> Missing;
    // Decides Create's answer; none: write the file and answer True.
    std::function<bool(RecordedWriter&)> OnCreate;

    std::unique_ptr<IReportWriter> CreateWriter(ReportWriterKind kind) override;

    // The writers of a kind, in order.
    QList<std::shared_ptr<RecordedWriter>> OfKind(ReportWriterKind kind) const;
    // The property names a writer was given, in order ("FileName", "MissionIndex", ...).
    static QStringList PropertyNames(const RecordedWriter& writer);
};

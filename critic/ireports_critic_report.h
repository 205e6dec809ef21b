#pragma once

#include <QString>
#include <functional>
#include <memory>

class CCriticAnalyzer;
class CCriticComparisonPages;
class CCriticDocuments;
class CDataStore;
class CReportsCommonInfo;
class IReportSettings;
struct CAnalyzerInfo;

// The analysis report writer (CReportsCriticReport) as the analysis run sees
// it: write-only properties, set in the order of the declarations below,
// then Create. The objects handed over are the run's and stay alive until the
// writer is released; a writer must not keep them beyond its Create.
class IReportsCriticReport {
public:
    virtual ~IReportsCriticReport() = default;

    // Path of the .htm file to write.
    virtual void SetFileName(const QString& value) { (void)value; }
    // The run's analyzer, which the report asks for the search words, the
    // detail switch, area names and the engine look-ups.
    virtual void SetParent(CCriticAnalyzer* value) { (void)value; }
    // A new CReportsCommonInfo with nothing set.
    virtual void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) { (void)value; }
    // The request (the property is named "info").
    virtual void Setinfo(CAnalyzerInfo* value) { (void)value; }
    // The run's documents.
    virtual void SetDocProps(CCriticDocuments* value) { (void)value; }
    // The engine statistics store, its cursor on the engine's record or on none.
    virtual void SetCriticStatistics(CDataStore* value) { (void)value; }
    // Average link popularity of the top pages.
    virtual void SetTopXLinkPopAvg(qint32 value) { (void)value; }
    // The run's top pages, possibly none.
    virtual void SetTopXPages(CCriticComparisonPages* value) { (void)value; }
    // The main page could not be analysed.
    virtual void SetInvalidMainFile(bool value) { (void)value; }
    // The comparison page could not be analysed.
    virtual void SetInvalidCompareFile(bool value) { (void)value; }
    // The request's report settings.
    virtual void SetReportSettings(IReportSettings* value) { (void)value; }

    // Writes the report file; true when it was written.
    virtual bool Create() = 0;
};

namespace ModAnalyzer {

// Everything the run hands to the report writer.
struct CriticReportHandOver {
    QString FileName;
    CCriticAnalyzer* Parent = nullptr;
    CAnalyzerInfo* info = nullptr;
    CCriticDocuments* DocProps = nullptr;
    CDataStore* CriticStatistics = nullptr;
    qint32 TopXLinkPopAvg = 0;
    CCriticComparisonPages* TopXPages = nullptr;
    bool InvalidMainFile = false;
    bool InvalidCompareFile = false;
    IReportSettings* ReportSettings = nullptr;
};

// Makes a report writer, hands it everything in the writer's order (with a
// new common-info object), has it write the file and releases it. True when
// the report was written; false when it was not, or when the program has no
// report writer.
bool CreateCriticReport(const CriticReportHandOver& handOver);

// Who makes the report writers: the analysis report installs its maker when
// the program starts; tests install a double. An empty maker: none.
using CriticReportMaker = std::function<std::unique_ptr<IReportsCriticReport>()>;
void SetCriticReportMaker(CriticReportMaker maker);

} // namespace ModAnalyzer

#pragma once

#include <QString>
#include <QStringList>

// What a page-analysis mission file (".cmis") keeps of the analysis window:
// the values of its controls as the window shows them, and the few request
// fields that only the file carries. A check-box value is 0 unchecked,
// 1 checked, 2 grayed.
struct CriticMissionValues {
    // controls
    QString PageName;                 // TextPage
    QString DomainName;               // ComboDomainName
    QString SearchEngine;             // EngineList1.SelectedItem
    qint32 EngineType = 0;
    qint32 EngineImportance = 0;
    qint32 EngineGeo = 1;
    QString EngineRegion;
    QString Keywords;                 // the basket's phrases, one a line (CR LF)
    qint32 KeywordIndex = 0;
    QString SelectedKeyword;
    bool PartialMatches = false;
    bool CaseSensitive = false;
    QString TopXXCount = QStringLiteral("0"); // txtTopXXCount
    qint16 CompareToTopXX = 0;
    qint16 ExcludeChanged = 1;
    qint16 ScanTopXX = 1;
    qint16 CompareToEngineStats = 0;
    bool CheckLinkPop = false;
    QStringList ComparisonPages;      // lstComparisonPages in list order
    bool CompareToList = false;
    qint16 HideComparisonStatistics = 0;
    qint16 HideTopXXStatistics = 0;
    bool SummarizeAnalysis = false;
    QString EditPageName;             // txtPageName, the page editor's file
    bool OptViewPage0 = false;
    bool OptViewPage1 = false;
    qint32 DontAnalyzeAreas = 0;      // 0: the engine's recommended areas, else the boxes' mask
    QString NoiseWordSize = QStringLiteral("2"); // txtNoiseWordSize as typed
    qint16 IgnoreNoiseWords = 1;
    qint16 IgnoreSmallWords = 0;
    QString TemplateTheme;            // ReportSettings.TemplateTheme
    // the window's members
    QString ResultsPath;
    QString MissionName;
    // request fields kept by the file
    QString InfoPageName;
    qint32 InfoSearchPosition = 0;
    qint16 InfoActionChoice = 0;
    bool DontAskCaseSensitive = false;
    bool QuotesQuestion = false;

    bool operator==(const CriticMissionValues& other) const = default;
};

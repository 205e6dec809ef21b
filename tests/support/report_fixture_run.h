#pragma once

#include "engines/engine_class.h"
#include "missions/imission_run_form.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/fake_report_settings.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class CReportsCommonInfo;
class CReportsKeywordMatches;
class CReportsResults;
class CReportsUrlMatches;
class CReportsVisibilityStatistics;
struct MissionDataType;

// The Reporter mission window of a report test: the run's searches, which of
// them completed, the URL and clean-up check boxes, the report settings (the
// built-in Standard theme's templates by default), and the saved-page names
// without making folders.
class ReportFixtureForm : public IMissionRunForm {
public:
    qint16 Index = 0;
    FakeEngineList Picker;
    EngineCollection Searches;
    QStringList Successful; // IDStrings of the searches that completed
    qint32 UrlCheck = 1;     // "Search for these &URLs"
    qint32 AnyPageCheck = 1; // "Report whether ANY page on my site is indexed."
    QHash<MissionCheckBox, qint32> Checks;
    QString DomainText;
    QString CompetitorText;
    QString ResultsFolder;
    FakeReportSettings Settings;
    qint32 KeywordCount = 0;

    qint16 MissionIndex() const override { return Index; }
    IEngineList& EngineList1() override { return Picker; }
    qint32 SearchURLCheck() const override { return UrlCheck; }
    qint32 SearchAnyPageCheck() const override { return AnyPageCheck; }
    QString DomainNameText() const override { return DomainText; }
    QString CompetitorDomainsText() const override { return CompetitorText; }
    qint32 CheckBoxValue(MissionCheckBox box) const override { return Checks.value(box, 0); }
    IReportSettings* ReportSettings() const override { return const_cast<FakeReportSettings*>(&Settings); }
    EngineCollection* MasterSearchList() override { return &Searches; }
    qint32 m_nNumKeywords() const override { return KeywordCount; }
    QStringList SuccessfulSearches() const override { return Successful; }
    // The download control's lists of finished and failed searches (Log report).
    QList<DownloadListLine> ProgressLines;
    QList<DownloadListLine> FailedLines;
    QList<DownloadListLine> ProgressListBox() const override { return ProgressLines; }
    QList<DownloadListLine> FailedListBox() const override { return FailedLines; }
    // The results folder joined with the common naming rule's file name.
    QString GetLocalFilename(const EngineClass& job) override;
};

// A finished Reporter run to write reports from, the same for every ranking
// report's tests:
//
// Mission 0 (MissionID 7, results folder <home>/Results/Fixture, domain
// example.com, competitor rival.com), picked engines in this order:
//   "Alpha Search"  enabled, URL searches supported, has a bulletin and a
//                   home page, 10 listings per page, submission page
//   "Beta/Find"     enabled, no URL searches ("URLSearchNotSupported20"),
//                   20 listings per page; the "/" makes its encoded name differ
//   "Gamma"         disabled by the engine definitions; no searches
// Keywords (Keywords, in order): "blue widgets", "Widget Repair",
//   SpecialKeyword (holds ' " \ and </script>), "cheap widgets".
//
// Searches (Form.Searches, run order), outcome, listings:
//   Alpha  blue widgets     ok      1 sponsored ad, rival.com, the user's page
//                                   at 3 (2 without sponsored), a listing with
//                                   script, event handler and javascript: link
//   Alpha  Widget Repair    ok      the user's page at 12 (page 2)
//   Alpha  SpecialKeyword   ok      the user's page at 1
//   Alpha  cheap widgets    ok      only rival.com listings
//   Alpha  URL FoundUrl     ok      found (a URL match)
//   Alpha  URL MissingUrl   ok      not found
//   Alpha  URL FailedUrl    failed  an "ERROR" URL match
//   Alpha  domain example.com ok    5 pages found (IsDomainSearch)
//   Beta   blue widgets     ok      the user's sponsored listing at 1, the
//                                   user's page at 4 (3 without sponsored)
//   Beta   Widget Repair    none    neither completed nor failed: no row
//   Beta   SpecialKeyword   ok      nothing found
//   Beta   cheap widgets    failed  an "ERROR" keyword match at position 1
//
// This run's result rows (Results) and the previous run's (PreviousResults,
// one day earlier): Alpha blue widgets 3 (before 5), Widget Repair 12 (before
// 8), SpecialKeyword 1 (before: none), cheap widgets not found (before 7: a
// lost ranking); Beta blue widgets 1 sponsored and 4 (before 4), Beta
// SpecialKeyword not found (before not found), Beta cheap widgets "ERROR".
// VisibilityStats is calculated from the two.
//
// Build() needs a fresh home (TempHomeTest): it fills the mission array, the
// engine and submission configuration stores, and clears the engine-value
// cache. Every object stays owned here; hand them to the writers as they are.
class ReportFixtureRun {
public:
    static const QString AlphaEngine;
    static const QString BetaEngine;
    static const QString GammaEngine;
    static const QString SpecialKeyword;
    static const QStringList Keywords;
    static const QString FoundUrl;
    static const QString MissingUrl;
    static const QString FailedUrl;
    static constexpr qint16 MissionID = 7;

    ReportFixtureRun();
    ~ReportFixtureRun();
    ReportFixtureRun(const ReportFixtureRun&) = delete;
    ReportFixtureRun& operator=(const ReportFixtureRun&) = delete;

    // Makes the whole run (see the class comment) with its results folder
    // under home.
    void Build(const QString& home);

    MissionDataType& Mission() const;
    QString ResultsFolder() const { return Form.ResultsFolder; }
    // The path of a report file in the results folder.
    QString ReportPath(const QString& fileName) const;
    // Whether the search completed (Form.Successful).
    bool IsSearchSuccessful(const QString& IDString) const;
    // The search of an engine and keyword (or URL); nullptr when none.
    std::shared_ptr<EngineClass> Search(const QString& engine, const QString& keywordOrUrl) const;

    // Writes the mission's position history ("History3-", where the driver
    // reads it) over three months, October to December 2025, and answers its
    // path. It sets Beta/Find's former name to "Beta Old" and its failed-search
    // link of "cheap widgets". Records, in file order (position, * when the
    // page is the user's):
    //   Alpha blue widgets    Oct 7: 6, Oct 21: 5, Nov 4: 4 then 8 (a second
    //                         run that day: not shown), Dec 8: 5, Dec 9: 3
    //   Alpha Widget Repair   Oct 7: not found in 30, Nov 18: 11 at a
    //                         "javascript:" address, Dec 9: 12
    //   Alpha SpecialKeyword  Nov 4: 2
    //   Alpha blue widgets    Nov 4: a rival.com listing (never shown)
    //   "Beta Old" blue widgets Oct 7: 9 (shown under Beta/Find)
    //   Beta blue widgets     Dec 9: 1 sponsored, then 4
    //   Beta cheap widgets    Dec 9: failed search, no page found
    //   Gamma                 nothing
    // With extraKeyword, Alpha also has that keyword at 7 on Nov 4 and Dec 9.
    QString WriteThreeMonthHistory(const QString& extraKeyword = QString());

    ReportFixtureForm Form;
    std::shared_ptr<CReportsKeywordMatches> KeywordMatches;
    std::shared_ptr<CReportsUrlMatches> UrlMatches;
    std::shared_ptr<CReportsResults> Results;
    std::shared_ptr<CReportsResults> PreviousResults;
    std::shared_ptr<CReportsVisibilityStatistics> VisibilityStats;
    std::shared_ptr<CReportsCommonInfo> CommonInfo;
    double RunDate = 0;
    double PreviousRunDate = 0;

private:
    std::shared_ptr<EngineClass> AddSearch(const QString& engine, const QString& keyword, const QString& url,
                                           bool successful);
    void AddListing(const QString& engine, const QString& keyword, qint16 position, qint16 positionNoSponsored,
                    const QString& url, const QString& text, bool mine, bool sponsored,
                    const QString& status = QString());
    void AddResult(CReportsResults& rows, double date, const QString& engine, const QString& keyword,
                   const QString& url, qint16 position, qint16 positionNoSponsored, bool sponsored,
                   const QString& status = QStringLiteral("SUCCESS"));
    void ConfigureEngines();
};

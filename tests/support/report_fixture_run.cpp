#include "tests/support/report_fixture_run.h"

#include "reports/keyword_standings.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/history_upkeep.h"
#include "reports/reports_common_info.h"
#include "reports/reports_data_file.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "reports/reports_visibility_statistics.h"
#include "engines/results_file_naming.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

const QString ReportFixtureRun::AlphaEngine = QStringLiteral("Alpha Search");
const QString ReportFixtureRun::BetaEngine = QStringLiteral("Beta/Find");
const QString ReportFixtureRun::GammaEngine = QStringLiteral("Gamma");
const QString ReportFixtureRun::SpecialKeyword = QStringLiteral("o'neil \"quoted\" back\\slash </script>");
const QStringList ReportFixtureRun::Keywords = {QStringLiteral("blue widgets"), QStringLiteral("Widget Repair"),
                                                ReportFixtureRun::SpecialKeyword, QStringLiteral("cheap widgets")};
const QString ReportFixtureRun::FoundUrl = QStringLiteral("http://www.example.com/found.html");
const QString ReportFixtureRun::MissingUrl = QStringLiteral("http://www.example.com/missing.html");
const QString ReportFixtureRun::FailedUrl = QStringLiteral("http://www.example.com/failed.html");

namespace {

QString Key(const QString& engine)
{
    return CommonProcs::EngineKey(engine, CommonProcs::EngineKeyMode);
}

qint16 ListingsPerPage(const QString& engine)
{
    return engine == ReportFixtureRun::BetaEngine ? 20 : 10;
}

} // namespace

QString ReportFixtureForm::GetLocalFilename(const EngineClass& job)
{
    return modSerpcompass::ResultsFileName(ResultsFolder, job.ListIndex(), job.SearchTermIndex(),
                                           ReportFixtureRun::MissionID, !job.Url().isEmpty(),
                                           job.IsDomainLinkSearch(), job.IsDomainSiteSearch());
}

ReportFixtureRun::ReportFixtureRun() = default;
ReportFixtureRun::~ReportFixtureRun() = default;

MissionDataType& ReportFixtureRun::Mission() const
{
    return GlobalModule::Missions()[Form.Index];
}

QString ReportFixtureRun::ReportPath(const QString& fileName) const
{
    return Form.ResultsFolder + QLatin1Char('/') + fileName;
}

bool ReportFixtureRun::IsSearchSuccessful(const QString& IDString) const
{
    return Form.Successful.contains(IDString);
}

std::shared_ptr<EngineClass> ReportFixtureRun::Search(const QString& engine, const QString& keywordOrUrl) const
{
    for (const std::shared_ptr<EngineClass>& search : Form.Searches) {
        if (search->EngineName() == engine && (search->Keyword() == keywordOrUrl || search->Url() == keywordOrUrl))
            return search;
    }
    return nullptr;
}

void ReportFixtureRun::ConfigureEngines()
{
    ConfigStore& engines = GlobalModule::EngineConfig();
    const QString alpha = Key(AlphaEngine);
    const QString beta = Key(BetaEngine);
    const QString gamma = Key(GammaEngine);
    engines.Set(alpha + QStringLiteral("RecordsReturned"), 10);
    engines.Set(alpha + QStringLiteral("HomePageAffiliateLink"), QStringLiteral("https://alpha.example/?ref=rw"));
    engines.Set(alpha + QStringLiteral("EngineBulletin"),
                QStringLiteral("Alpha changed its <b>result pages</b>.<script>alert('bulletin')</script>"));
    engines.Set(alpha + QStringLiteral("SubmitterName"), QStringLiteral("Alpha Submit"));
    // Alpha finds the pages of a site ("site:"); without a prefix it could not.
    engines.Set(alpha + QStringLiteral("DomainSearchPrefix"), QStringLiteral("site:"));
    engines.Set(beta + QStringLiteral("RecordsReturned"), 20);
    engines.Set(beta + QStringLiteral("MainPage"), QStringLiteral("beta.example/find"));
    engines.Set(beta + QStringLiteral("URLSearchNotSupported20"),
                QStringLiteral("Beta/Find does not search for <i>single pages</i>."));
    engines.Set(beta + QStringLiteral("URLAnyPageSearchNotSupported20"),
                QStringLiteral("Beta/Find does not count the pages of a site."));
    engines.Set(gamma + QStringLiteral("RecordsReturned"), 10);
    engines.Set(gamma + QStringLiteral("DomainSearchPrefix"), QStringLiteral("site:"));
    engines.Set(gamma + QStringLiteral("MainPage"), QStringLiteral("https://gamma.example/"));
    engines.Set(gamma + QStringLiteral("EngineDisabled"), QStringLiteral("Gamma is out of service."));
    engines.Set(QStringLiteral("URLNOTFOUNDMSG"),
                QStringLiteral("Make sure the page is <b>linked</b> from your home page."));

    ConfigStore& submission = GlobalModule::SubmitterConfig();
    submission.Set(Key(QStringLiteral("Alpha Submit")) + QStringLiteral("submitURL"),
                   QStringLiteral("https://alpha.example/submit"));
    submission.Set(beta + QStringLiteral("submitURL"), QStringLiteral("https://beta.example/add-url"));
    GlobalModule::ClearCachedEngineValues();
}

std::shared_ptr<EngineClass> ReportFixtureRun::AddSearch(const QString& engine, const QString& keyword,
                                                         const QString& url, bool successful)
{
    auto search = std::make_shared<EngineClass>();
    search->SetEngineName(engine);
    search->SetKeyword(keyword);
    search->SetUrl(url);
    if (!keyword.isEmpty())
        search->SetPackKeyword(CommonProcs::EngineKey(keyword, CommonProcs::KeywordMode));
    search->SetListIndex(static_cast<qint16>(Mission().PickedEngines.indexOf(engine) + 1));
    search->SetSearchTermIndex(static_cast<qint16>(Form.Searches.Count() + 1));
    search->SetNumMatches(Mission().SearchMatches);
    const QString term = keyword.isEmpty() ? url : keyword;
    search->SetSearchURL(QStringLiteral("https://") + Key(engine).toLower() + QStringLiteral(".example/search?q=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(term)));
    search->SetLocalFileName(Form.GetLocalFilename(*search) + QStringLiteral(".htm"));
    Form.Searches.Add(search, search->IDString());
    if (successful)
        Form.Successful.append(search->IDString());
    return search;
}

void ReportFixtureRun::AddListing(const QString& engine, const QString& keyword, qint16 position,
                                  qint16 positionNoSponsored, const QString& url, const QString& text, bool mine,
                                  bool sponsored, const QString& status)
{
    auto match = std::make_shared<CReportsKeywordMatch>();
    match->SetRunDate(RunDate);
    match->SetEngine(engine);
    match->SetKeyword(keyword);
    match->SetUrl(url);
    match->SetPosition(position);
    match->SetPositionExcludingSponsored(positionNoSponsored);
    match->SetPage(static_cast<qint16>((position - 1) / ListingsPerPage(engine) + 1));
    match->SetMatchesScanned(Mission().SearchMatches);
    match->SetDetailLink(CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(Mission(), Key(engine), {})) +
                         QStringLiteral("#L") + QString::number(KeywordMatches->Count() + 1));
    match->SetIsFromUserDomain(mine);
    match->SetIsFromCompetitorDomain(url.contains(QLatin1String("rival.com")));
    match->SetIsSponsoredListing(sponsored);
    match->SetPagesFound(mine);
    match->SetStatusCode(status.isEmpty() ? (mine ? QStringLiteral("YES") : QStringLiteral("NO")) : status);
    KeywordMatches->Add(match);
    match->SetSearchResult(text);
}

void ReportFixtureRun::AddResult(CReportsResults& rows, double date, const QString& engine, const QString& keyword,
                                 const QString& url, qint16 position, qint16 positionNoSponsored, bool sponsored,
                                 const QString& status)
{
    const std::shared_ptr<CReportsResult> row = rows.Add();
    row->SetRunDate(date);
    row->SetStatusCode(status);
    row->SetEngine(engine);
    row->SetKeyword(keyword);
    const bool found = position > 0;
    row->SetUrl(found ? url : QStringLiteral("No pages found."));
    row->SetPosition(0, position);
    row->SetPosition(1, positionNoSponsored);
    row->SetPage(found ? static_cast<qint16>((position - 1) / ListingsPerPage(engine) + 1) : ListingsPerPage(engine));
    row->SetMatchesScanned(Mission().SearchMatches);
    row->SetDetailLink(found ? CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(Mission(), Key(engine), {})) +
                                   QStringLiteral("#L") + QString::number(position)
                             : QString());
    row->SetIsFromUserDomain(found);
    row->SetIsSponsoredListing(sponsored);
    row->SetPagesFound(found);
}

void ReportFixtureRun::Build(const QString& home)
{
    Form.ResultsFolder = home + QStringLiteral("/Results/Fixture");
    QDir().mkpath(Form.ResultsFolder);
    Form.DomainText = QStringLiteral("example.com");
    Form.CompetitorText = QStringLiteral("rival.com");
    Form.KeywordCount = static_cast<qint32>(Keywords.size());
    Form.Picker.Engines = {AlphaEngine, BetaEngine, GammaEngine};
    Form.Picker.Selected = Form.Picker.Engines;
    for (qint32 report = 0; report <= 13; ++report)
        Form.Settings.Templates.insert(report, 101 + report);

    RunDate = 46000.5; // 2025-12-09 12:00
    PreviousRunDate = RunDate - 1;

    MissionTable& missions = GlobalModule::Missions();
    missions.clear();
    MissionDataType mission;
    mission.MissionID = MissionID;
    mission.MissionName = QStringLiteral("Fixture <Mission> & Co");
    mission.OutputPath = Form.ResultsFolder;
    mission.DomainName = QStringLiteral("example.com");
    mission.LastRunDate = RunDate;
    mission.PreviousRunDate = PreviousRunDate;
    mission.PriorLastRunDate = PreviousRunDate;
    mission.SearchMatches = 30;
    mission.PickedEngines = {AlphaEngine, BetaEngine, GammaEngine};
    mission.SearchKeywordsCheck = 1;
    // The saved URL switches, as the window's boxes stand.
    mission.SearchURLsCheck = static_cast<qint16>(Form.UrlCheck);
    mission.SearchURLsCheck2 = static_cast<qint16>(Form.AnyPageCheck);
    mission.IncludeSponsoredOption = 0;
    mission.IncludeNoPageFoundOption = 1;
    missions.append(mission);
    Form.Index = 0;

    ConfigureEngines();

    KeywordMatches = std::make_shared<CReportsKeywordMatches>();
    UrlMatches = std::make_shared<CReportsUrlMatches>();
    Results = std::make_shared<CReportsResults>();
    PreviousResults = std::make_shared<CReportsResults>();

    const QString& blue = Keywords.at(0);
    const QString& repair = Keywords.at(1);
    const QString& cheap = Keywords.at(3);

    // ---- searches, in run order ----
    for (const QString& keyword : Keywords)
        AddSearch(AlphaEngine, keyword, {}, true);
    AddSearch(AlphaEngine, {}, FoundUrl, true);
    AddSearch(AlphaEngine, {}, MissingUrl, true);
    AddSearch(AlphaEngine, {}, FailedUrl, false);
    const std::shared_ptr<EngineClass> domain = AddSearch(AlphaEngine, {}, QStringLiteral("example.com"), true);
    domain->SetIsDomainSearch(true);
    domain->SetDomainSearchMatchCount(5);
    AddSearch(BetaEngine, blue, {}, true);
    AddSearch(BetaEngine, repair, {}, false);
    AddSearch(BetaEngine, SpecialKeyword, {}, true);
    AddSearch(BetaEngine, cheap, {}, false);

    // ---- listings ----
    AddListing(AlphaEngine, blue, 1, 0, QStringLiteral("http://ads.example.net/widgets"),
               QStringLiteral("<b>Widgets</b> on sale - ads.example.net"), false, true);
    AddListing(AlphaEngine, blue, 2, 1, QStringLiteral("http://www.rival.com/blue"),
               QStringLiteral("Rival <i>blue widgets</i> - www.rival.com/blue"), false, false);
    AddListing(AlphaEngine, blue, 3, 2, QStringLiteral("http://www.example.com/blue.html"),
               QStringLiteral("<b>Blue widgets</b> &amp; more - www.example.com/blue.html"), true, false);
    AddListing(AlphaEngine, blue, 4, 3, QStringLiteral("http://other.org/x"),
               QStringLiteral("<b onmouseover=\"alert(1)\">Evil</b><script>alert(2)</script> "
                              "<a href=\"javascript:alert(3)\">click</a> other.org/x"),
               false, false);
    AddListing(AlphaEngine, repair, 12, 12, QStringLiteral("http://www.example.com/repair.html"),
               QStringLiteral("Widget repair service - www.example.com/repair.html"), true, false);
    AddListing(AlphaEngine, SpecialKeyword, 1, 1, QStringLiteral("http://www.example.com/oneil.html"),
               QStringLiteral("O'Neil &quot;quoted&quot; - www.example.com/oneil.html"), true, false);
    AddListing(AlphaEngine, cheap, 1, 1, QStringLiteral("http://www.rival.com/cheap"),
               QStringLiteral("Cheap widgets at Rival - www.rival.com/cheap"), false, false);
    AddListing(AlphaEngine, cheap, 2, 2, QStringLiteral("http://shop.rival.com/"),
               QStringLiteral("Rival shop - shop.rival.com"), false, false);
    AddListing(BetaEngine, blue, 1, 0, QStringLiteral("http://www.example.com/ad.html"),
               QStringLiteral("Example widgets (ad) - www.example.com/ad.html"), true, true);
    AddListing(BetaEngine, blue, 4, 3, QStringLiteral("http://www.example.com/blue.html"),
               QStringLiteral("<b>Blue widgets</b> - www.example.com/blue.html"), true, false);
    const std::shared_ptr<EngineClass> failedCheap = Search(BetaEngine, cheap);
    AddListing(BetaEngine, cheap, 1, 1, QString(),
               failedCheap->Description() + QStringLiteral(" search FAILED to complete.  No results to report."), false,
               false, QStringLiteral("ERROR"));

    // ---- URL matches ----
    {
        const std::shared_ptr<EngineClass> found = Search(AlphaEngine, FoundUrl);
        const std::shared_ptr<CReportsUrlMatch> match = UrlMatches->Add();
        match->SetSpecifiedUrl(FoundUrl);
        match->SetEngine(AlphaEngine);
        match->SetDetailFileUrl(CommonProcs::FileNamePart(Form.GetLocalFilename(*found)));
        match->SetSearchResult(QStringLiteral("<b>Found</b> page - www.example.com/found.html"));
        const std::shared_ptr<EngineClass> failed = Search(AlphaEngine, FailedUrl);
        const std::shared_ptr<CReportsUrlMatch> error = UrlMatches->Add();
        error->SetSpecifiedUrl(FailedUrl);
        error->SetEngine(AlphaEngine);
        error->SetStatusCode(QStringLiteral("ERROR"));
        error->SetDetailFileUrl(CommonProcs::FileNamePart(Form.GetLocalFilename(*failed)));
        error->SetSearchResult(failed->Description() + QStringLiteral(" search FAILED to complete.  No results to report."));
    }

    // ---- this run's rows and the previous run's ----
    const QString blueUrl = QStringLiteral("http://www.example.com/blue.html");
    AddResult(*Results, RunDate, AlphaEngine, blue, blueUrl, 3, 2, false);
    AddResult(*Results, RunDate, AlphaEngine, repair, QStringLiteral("http://www.example.com/repair.html"), 12, 12, false);
    AddResult(*Results, RunDate, AlphaEngine, SpecialKeyword, QStringLiteral("http://www.example.com/oneil.html"), 1, 1,
              false);
    AddResult(*Results, RunDate, AlphaEngine, cheap, {}, 0, 0, false);
    AddResult(*Results, RunDate, BetaEngine, blue, QStringLiteral("http://www.example.com/ad.html"), 1, 0, true);
    AddResult(*Results, RunDate, BetaEngine, blue, blueUrl, 4, 3, false);
    AddResult(*Results, RunDate, BetaEngine, SpecialKeyword, {}, 0, 0, false);
    AddResult(*Results, RunDate, BetaEngine, cheap, {}, 0, 0, false, QStringLiteral("ERROR"));

    AddResult(*PreviousResults, PreviousRunDate, AlphaEngine, blue, blueUrl, 5, 4, false);
    AddResult(*PreviousResults, PreviousRunDate, AlphaEngine, repair, QStringLiteral("http://www.example.com/repair.html"),
              8, 8, false);
    AddResult(*PreviousResults, PreviousRunDate, AlphaEngine, cheap, QStringLiteral("http://www.example.com/cheap.html"),
              7, 7, false);
    AddResult(*PreviousResults, PreviousRunDate, BetaEngine, blue, blueUrl, 4, 3, false);
    AddResult(*PreviousResults, PreviousRunDate, BetaEngine, SpecialKeyword, {}, 0, 0, false);
    // Each keyword's standing against the previous run, as the run's own step gives it.
    KeywordStandings::Assign(*Results, PreviousResults.get(), Mission());

    // ---- what all reports share ----
    CommonInfo = std::make_shared<CReportsCommonInfo>();
    CommonInfo->SetMissionIndex(Form.Index);
    CommonInfo->SetMissionForm(&Form);
    CommonInfo->SetDetailReport(
        CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(Mission(), Key(AlphaEngine), {})));
    CommonInfo->SetCompetReport(MissionModule::CreateExtraReportName(Mission(), QStringLiteral("Comp")));
    CommonInfo->SetTrendReport(MissionModule::CreateExtraReportName(Mission(), QStringLiteral("Trend")));

    VisibilityStats = std::make_shared<CReportsVisibilityStatistics>();
    VisibilityStats->SetMissionIndex(Form.Index);
    VisibilityStats->SetMissionForm(&Form);
    VisibilityStats->SetReportResults(Results);
    VisibilityStats->SetPreviousResults(PreviousResults);
    VisibilityStats->Calculate();
}

QString ReportFixtureRun::WriteThreeMonthHistory(const QString& extraKeyword)
{
    MissionDataType& mission = Mission();
    mission.OldEngineName = {QString(), QStringLiteral("Beta Old"), QString()};
    const QString cheap = Keywords.at(3);
    const QString failedLink = QStringLiteral("http://www.example.com/failed?q=") + cheap;
    mission.PickedEnginesDetailError = {QString(), QStringLiteral("http://www.example.com/failed?q=other|") + failedLink,
                                        QString()};

    auto day = [](int year, int month, int dayOfMonth) {
        return double(QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth))) + 0.5;
    };
    QByteArray records;
    qint32 count = 0;
    auto add = [&](double date, const QString& engine, const QString& keyword, qint16 position,
                   qint16 positionNoSponsored, const QString& url, bool mine = true, bool sponsored = false) {
        CReportsResult row;
        row.SetRunDate(date);
        row.SetStatusCode(QStringLiteral("SUCCESS"));
        row.SetEngine(engine);
        row.SetKeyword(keyword);
        const bool found = position > 0;
        const QString listingEngine = engine == QLatin1String("Beta Old") ? BetaEngine : engine;
        row.SetUrl(found ? url : QStringLiteral("No pages found."));
        row.SetPosition(0, position);
        row.SetPosition(1, positionNoSponsored);
        row.SetPage(found ? static_cast<qint16>((position - 1) / ListingsPerPage(listingEngine) + 1)
                          : ListingsPerPage(listingEngine));
        row.SetMatchesScanned(mission.SearchMatches);
        row.SetDetailLink(found ? CommonProcs::FileNamePart(MissionModule::CreateDetailFileName(
                                      mission, Key(listingEngine), {})) + QStringLiteral("#L") + QString::number(position)
                                : QString());
        row.SetIsFromUserDomain(mine);
        row.SetIsSponsoredListing(sponsored);
        row.SetPagesFound(found);
        records += CReportsDataFile::RecordBytes(row, ++count);
    };
    const QString blue = Keywords.at(0);
    const QString repair = Keywords.at(1);
    const QString blueUrl = QStringLiteral("http://www.example.com/blue.html");
    add(day(2025, 10, 7), AlphaEngine, blue, 6, 6, blueUrl);
    add(day(2025, 10, 7), AlphaEngine, repair, 0, 0, {});
    add(day(2025, 10, 7), QStringLiteral("Beta Old"), blue, 9, 9, blueUrl);
    add(day(2025, 10, 21), AlphaEngine, blue, 5, 5, blueUrl);
    add(day(2025, 11, 4), AlphaEngine, blue, 4, 4, blueUrl);
    add(day(2025, 11, 4), AlphaEngine, blue, 2, 2, QStringLiteral("http://www.rival.com/"), false);
    add(day(2025, 11, 4), AlphaEngine, SpecialKeyword, 2, 2, QStringLiteral("http://www.example.com/oneil.html"));
    if (!extraKeyword.isEmpty())
        add(day(2025, 11, 4), AlphaEngine, extraKeyword, 7, 7, QStringLiteral("http://www.example.com/extra.html"));
    add(day(2025, 11, 4) + 0.2, AlphaEngine, blue, 8, 8, blueUrl);
    add(day(2025, 11, 18), AlphaEngine, repair, 11, 11, QStringLiteral("javascript:alert(1)"));
    add(day(2025, 12, 8), AlphaEngine, blue, 5, 4, blueUrl);
    add(RunDate, AlphaEngine, blue, 3, 2, blueUrl);
    add(RunDate, AlphaEngine, repair, 12, 12, QStringLiteral("http://www.example.com/repair.html"));
    if (!extraKeyword.isEmpty())
        add(RunDate, AlphaEngine, extraKeyword, 7, 7, QStringLiteral("http://www.example.com/extra.html"));
    add(RunDate, BetaEngine, blue, 1, 0, QStringLiteral("http://www.example.com/ad.html"), true, true);
    add(RunDate, BetaEngine, blue, 4, 3, blueUrl);
    // The failed search: its day is stored as not measured, as a run stores it.
    add(RunDate, BetaEngine, cheap, -1, -1, {});

    const QString path = HistoryUpkeep::DataFilesOf(mission).HistoryFile;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(CReportsDataFile::HeaderBytes(count) + records);
    return path;
}

/*
 * Turns the engines, keywords, URLs and domains of the mission window into a queue of searches and
 * hands it to the download object. RunQueries drives the phase: it reads the connection settings,
 * builds the searches engine by engine, interleaves them into the master list, sizes the progress
 * from the result, then configures and starts the download. The steps share m_Jobs, so its
 * connection values and master list must be filled before the later steps read them.
 * WritePauseState goes through the same build but stores descriptions instead of downloading.
 * Events are processed during the build, so window input can change between engines.
 */
#include "reporter/mission_searches.h"
#include "platform/nested_wait.h"

#include "engines/query_url.h"
#include "core/common_module.h"
#include "core/status_line.h"
#include "missions/iengine_list.h"
#include "missions/progress.h"
#include "missions/report_file_names.h"
#include "net/download/download.h"
#include "net/download/engine_pattern_table.h"
#include "net/download/mission_job_builder.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "reporter/imission_window.h"
#include "reporter/mission_state.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <limits>

namespace {

const QString Module = QStringLiteral("MissionForm");
const QString Comma = QStringLiteral(",");
const QString Quote = QStringLiteral("\"");
// Above this many searches (searches of the engine prepared last times the
// picked engines), each engine's preparation is shown on the status line.
constexpr qint64 StatusPerEngineAbove = 30;

QVariant Cached(const QString& pack, const char* setting, const QVariant& defaultValue)
{
    // The cache key is the engine's key with the setting's name appended, so pack has to be a key
    // made by MakeKey and not the engine's display name.
    return URLModule::GetCachedEngineValue(pack, pack + QLatin1String(setting), defaultValue);
}

QString CachedText(const QString& pack, const char* setting, const QString& defaultValue = {})
{
    return Cached(pack, setting, defaultValue).toString();
}

double NumberOf(const QVariant& value)
{
    return Compat::Val(value.toString());
}

// "True", "False" or a number (non-zero is true); any other text is false.
bool TruthValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return Compat::Val(text) != 0;
}

// The numeric value of an option text, held to the 32-bit range.
qint32 OptionNumber(const QString& text)
{
    // The range is tested before the cast because converting a double that does not fit into a
    // qint32 is undefined in C++. "5000000000" gives 2147483647, and "2.9" loses its fraction and
    // gives 2.
    const double value = Compat::Val(text);
    if (value >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

// The comma-separated entries of the domain field, trimmed, empty ones left out.
QStringList DomainEntries(const QString& domainField)
{
    QStringList entries;
    // NextToken moves position forward from -1 on each call and hands back the delimiter itself
    // once the text is used up. An empty token is therefore not the end: "a, ,b" gives "a" and
    // "b".
    int position = -1;
    for (;;) {
        const QString token = CommonProcs::NextToken(domainField, position, Comma);
        if (token == Comma)
            break;
        const QString entry = token.trimmed();
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

bool StartsWithWWW(const QString& text)
{
    // A text shorter than four characters is compared as it is and simply does not match.
    return CommonModule::ToUpperCase(text.left(4)) == QLatin1String("WWW.");
}

void YieldToEvents()
{
    // Other handlers can run before this returns, so values read from the window earlier may be
    // out of date afterwards.
    NestedWait::ProcessEvents("MissionSearches YieldToEvents");
}

// Restores the Start/Stop button on every way out of the query phase.
class StartButtonGuard {
public:
    explicit StartButtonGuard(IMissionWindow& window) : m_Window(window) {}
    // Runs on a normal return as well as when an exception leaves the query phase, so the button
    // cannot stay disabled.
    ~StartButtonGuard() { m_Window.SetStartStopEnabled(true); }
    // A copy would enable the button at the end of its own lifetime, possibly while the phase is
    // still at work.
    StartButtonGuard(const StartButtonGuard&) = delete;
    StartButtonGuard& operator=(const StartButtonGuard&) = delete;

private:
    IMissionWindow& m_Window;
};

} // namespace

// Only references are kept, so the window, the job builder and the download object must outlive
// this one.
MissionSearches::MissionSearches(IMissionWindow& window, MissionJobBuilder& jobs, Download& download)
    : m_Window(window), m_Jobs(jobs), m_Download(download)
{
}

// Looks the mission up afresh on each call, so a changed index in the window takes effect at once.
// The result is the entry in the global list, not a copy: writes through it change the mission,
// and the reference must not be kept while the list may grow or shrink.
MissionDataType& MissionSearches::Mission() const
{
    const qint16 index = m_Window.MissionIndex();
    if (index < 0 || index >= GlobalModule::Missions().size())
        throw AppError(9, QStringLiteral("Subscript out of range"), Module);
    return GlobalModule::Missions()[index];
}

// ---------------------------------------------------------------- small rules

bool MissionSearches::IsDomainKeyword(const QString& keyword, const QString& domainField)
{
    const QString upper = CommonModule::ToUpperCase(keyword);
    if (upper.startsWith(QLatin1String("WWW.")))
        return true;
    static const QStringList endings = {QStringLiteral(".COM"), QStringLiteral(".NET"), QStringLiteral(".ORG"),
                                        QStringLiteral(".BIZ")};
    if (endings.contains(upper.right(4)))
        return true;
    for (const QString& domain : DomainEntries(domainField)) {
        if (upper == CommonModule::ToUpperCase(domain))
            return true;
        if (StartsWithWWW(domain) && upper == CommonModule::ToUpperCase(domain.mid(4)))
            return true;
    }
    return false;
}

QString MissionSearches::URLSearchText(const QString& url, const QString& uniqueText, bool useUniqueText,
                                       bool quoteUniqueText)
{
    // A URL without a unique text is searched for by itself.
    if (!useUniqueText || uniqueText.isEmpty())
        return url;
    // The quotes are added one side at a time, so a text that already has them is not quoted
    // twice. The unique text red shoes becomes "red shoes" and follows the URL after the {@} mark.
    QString text = uniqueText;
    if (quoteUniqueText) {
        if (!text.startsWith(Quote))
            text.prepend(Quote);
        if (!text.endsWith(Quote))
            text.append(Quote);
    }
    return url + QStringLiteral("{@}") + text;
}

QStringList MissionSearches::SplitKeywordLines(const QString& text)
{
    // The pair \r\n stands first in the pattern so that it counts as one break; otherwise each
    // Windows line end would add an empty line. Blank lines in the text are still returned, and
    // BuildSearches skips them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// ---------------------------------------------------------------- the engines

QStringList MissionSearches::EngineSet()
{
    QStringList engines;
    IEngineList& picker = m_Window.EngineList1();
    CommonProcs::ListState state;
    for (QString name = CommonProcs::FirstListItem(picker.SelEngineList(), picker.ListDelimiter(), state);
         !name.isEmpty(); name = CommonProcs::NextListItem(state)) {
        // Several picked engines may share one download engine, and each of those is kept once, in
        // the order first met. If A and B are picked and B downloads through A, the set is just A,
        // so its size can be smaller than the picker's selected count.
        const QString key = CommonProcs::MakeKey(name, CommonProcs::EngineKeyMode);
        QString downloadEngine =
            GlobalModule::EngineConfig().Get(key + QStringLiteral("DownloadEngine"), name).toString();
        if (downloadEngine.isEmpty())
            downloadEngine = name;
        if (!engines.contains(downloadEngine, Qt::CaseSensitive))
            engines.append(downloadEngine);
    }
    return engines;
}

QStringList MissionSearches::LinkSearchEngines()
{
    // The list from the engine configuration serves as the default for the user's own Reporter
    // setting, so it must be read first.
    const QString defined = GlobalModule::EngineConfig().Get(QStringLiteral("LinkSearchEngines"), QString()).toString();
    const QString list = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"),
                                                  QStringLiteral("LinkSearchEngines"), defined);
    QStringList engines;
    CommonProcs::ListState state;
    for (QString name = CommonProcs::FirstListItem(list, Comma, state); !name.isEmpty();
         name = CommonProcs::NextListItem(state)) {
        const QString engine = name.trimmed();
        if (!engine.isEmpty())
            engines.append(engine);
    }
    return engines;
}

// ---------------------------------------------------------------- building

void MissionSearches::AddSearch(EngineCollection& working, const QString& engine, const QString& keyword,
                                const QString& url, qint32 counter, const QString& key, bool domain, bool link,
                                bool site)
{
    // counter is the place of the search within its engine, starting at 0. Whether a search was
    // really added shows in working.Count(), not here.
    m_Jobs.AddNewSearchEngine(working, engine, keyword, url, static_cast<qint16>(counter), key, domain, link, site);
}

MissionSearches::BuildResult MissionSearches::BuildSearches(EngineCollection& working, bool showStatus)
{
    BuildResult built;
    const QStringList engineSet = EngineSet();
    built.engineCount = static_cast<qint32>(engineSet.size());
    const qint32 selectedCount = m_Window.EngineList1().SelectedCount();
    const QString domainField = m_Window.DomainNameText();
    const QStringList domains = DomainEntries(domainField);
    qint64 lastPreparedCount = 0;
    QString keywordText;
    QStringList keywordLines;
    bool keywordLinesMade = false;

    for (qint32 number = 1; number <= built.engineCount; ++number) {
        // The key is made from the resolved engine, so the settings read below belong to the
        // engine that is searched and not to the one it replaces.
        const QString engine = GlobalModule::ResolveAlternateEngine(engineSet.at(number - 1));
        const QString key = CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode);
        // The entry is made before the engine can be skipped. A disabled engine keeps a count of
        // 0, which OrderSearches passes over.
        built.engines.append({0, 0});

        // Uses the size of the previous engine as an estimate: 8 searches times 4 picked engines
        // is 32, which is above 30, so the name is shown. For the first engine the product is 0
        // and nothing is shown.
        if (showStatus && lastPreparedCount * selectedCount > StatusPerEngineAbove) {
            const QString text = CommonModule::GetLocalizedString(9710, QStringLiteral("Preparing searches for %1"));
            GlobalModule::SetStatus(CommonProcs::ReplaceText(text, QStringLiteral("%1"), engine) + QStringLiteral("..."),
                                    number, selectedCount);
        }
        QString unused;
        if (modSerpcompass::IsEngineDisabled(unused, key, true))
            continue;

        qint32 counter = 0;
        // Items are numbered from 1, so this is the place the engine's first search will take.
        const qint32 first = working.Count() + 1;

        // Domain searches: is any page of the user's site indexed?
        if (m_Window.SearchAnyPageCheck() == 1 && URLModule::AnyPageSearchNotSupported(key).isEmpty()) {
            const bool stripWWW = NumberOf(Cached(key, "StripWWWFromDomain", 0)) > 0;
            // The domain is taken by value because it may be shortened here; the shared list must
            // stay whole for the next engines and for the link: and site: searches.
            for (QString domain : domains) {
                if (stripWWW && StartsWithWWW(domain))
                    domain = domain.mid(4);
                if (domain.isEmpty())
                    continue;
                AddSearch(working, engine, {}, Quote + domain + Quote, counter, key, true, false, false);
                ++counter;
            }
        }

        // Keyword searches.
        if (m_Window.ReporterKeywordsChecked() != 0) {
            const bool filter = TruthValue(Cached(key, "FilterDomainKeywords", false));
            // Starting again at 0 for each engine makes this a count of keywords and not of
            // keywords times engines. As engines may filter differently, the last one to get here
            // decides the value.
            built.numKeywords = 0;
            // The keywords' lines are split once for the engines, so that the
            // searches of a keyword on every engine share its text (again
            // only when the text changed meanwhile).
            const QString text = m_Window.KeywordsText();
            if (!keywordLinesMade || text != keywordText) {
                keywordLines = SplitKeywordLines(text);
                keywordText = text;
                keywordLinesMade = true;
            }
            const QStringList lines = keywordLines;
            for (const QString& line : lines) {
                // Keeps the window responsive during a long keyword list. The user can edit the
                // text meanwhile, which is why it is compared again for the next engine.
                YieldToEvents();
                const QString keyword = line.trimmed();
                if (keyword.isEmpty())
                    continue;
                if (filter && IsDomainKeyword(keyword, domainField))
                    continue;
                AddSearch(working, engine, keyword, {}, counter, key, false, false, false);
                ++counter;
                ++built.numKeywords;
            }
        }

        // URL searches.
        if (m_Window.SearchURLCheck() == 1 && CachedText(key, "URLSearchNotSupported20").isEmpty()) {
            const bool useUnique = NumberOf(Cached(key, "UseURLUniqueText", 0)) != 0;
            const bool quote = NumberOf(Cached(key, "UseURLUniqueTextQuotes", QStringLiteral("1"))) != 0;
            for (const QString& url : m_Window.URLList()) {
                const QString unique = useUnique ? m_Window.GetUniqueText(url) : QString();
                AddSearch(working, engine, {}, URLSearchText(url, unique, useUnique, quote), counter, key, false,
                          false, false);
                ++counter;
            }
        }

        // A search the builder left out (a duplicate or a failure) takes no
        // place: the engine's count is what the collection received.
        built.engines.last() = {first, working.Count() - first + 1};
        lastPreparedCount = counter;
    }

    // The link: and site: searches of the visibility report.
    if (Mission().RunLinkSiteStats == 1) {
        for (const QString& engine : LinkSearchEngines()) {
            const QString key = CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode);
            // An engine needs both the address and the expression for a kind of search; with one
            // of them missing that kind is left out for all domains.
            const bool link = !CachedText(key, "LinkURL").isEmpty() && !CachedText(key, "LinkRegExp").isEmpty();
            const bool site = !CachedText(key, "SiteURL").isEmpty() && !CachedText(key, "SiteRegExp").isEmpty();
            qint32 counter = 0;
            for (const QString& entry : domains) {
                // These searches take the host alone, so "shop.info/store" is cut to "shop.info".
                const qsizetype slash = entry.indexOf(QLatin1Char('/'));
                const QString domain = slash >= 0 ? entry.left(slash) : entry;
                for (int kind = 0; kind < 2; ++kind) {
                    const bool isLink = kind == 0;
                    if (isLink ? !link : !site)
                        continue;
                    const qint32 before = working.Count();
                    AddSearch(working, engine, {},
                              (isLink ? QStringLiteral("link:") : QStringLiteral("site:")) + domain, counter, key,
                              true, isLink, !isLink);
                    // The count is compared because the builder may add nothing, and the last item
                    // would then be some earlier search. These searches lie outside the ranges in
                    // built.engines, so this list is the only way OrderSearches finds them.
                    if (working.Count() > before)
                        built.linkSiteSearches.append(working.Item(working.Count()));
                    ++counter;
                }
            }
        }
    }
    return built;
}

void MissionSearches::OrderSearches(const EngineCollection& working, const BuildResult& built,
                                    EngineCollection& master)
{
    // The link: and site: searches go in ahead of all others. The ID string is the key, so a
    // search whose ID is already in the master list is not added again.
    for (const auto& search : built.linkSiteSearches)
        master.AddIfMissing(search, search->IDString());
    // Takes one search from each engine per round, which spreads the requests to one engine over
    // the run. Engines with items 1 and 2, with none, and with item 3 give the order 1, 3, 2. The
    // loop ends at the first round that finds no engine with searches left.
    for (qint32 round = 0;; ++round) {
        bool placed = false;
        for (const auto& [first, count] : built.engines) {
            YieldToEvents();
            if (round >= count)
                continue;
            const auto search = working.Item(first + round);
            master.AddIfMissing(search, search->IDString());
            // Set even when the search was already in the master list, since otherwise a round of
            // such repeats would end the loop with searches still to place.
            placed = true;
        }
        if (!placed)
            break;
    }
}

// ---------------------------------------------------------------- progress

void MissionSearches::SetUpProgress(qint32 engineCount, qint32 numKeywords)
{
    CProgress& progress = m_Jobs.m_Progress;
    MissionDataType& mission = Mission();
    progress.Reset(1, 10);
    // The download step is as long as the master list, so OrderSearches has to fill the list
    // before this runs.
    progress.AddToMaxPosition(CProgress::DownloadStep, m_Jobs.MasterSearchList.Count());
    if (GlobalModule::DeepSearch())
        mission.CriticInvokedMission = true;

    // An estimate of the report work, added up in units. With 3 engines, 5 keywords and every
    // option off it is 3 * 5 + 3 = 18, plus three fixed units, so 21. Checking two URLs would add
    // 2 * 3 = 6 more.
    const double n = engineCount;
    double steps = 0;
    if (mission.SearchURLsCheck == 1)
        steps += static_cast<double>(m_Window.URLList().size()) * n;
    if (mission.SearchURLsCheck2 == 1)
        steps += n;
    steps += n * numKeywords + n;
    steps += 1;
    for (const MissionCheckBox box : {MissionCheckBox::chkCompetitive, MissionCheckBox::chkPageKeyword,
                                      MissionCheckBox::chkKeywordSummary, MissionCheckBox::chkConcise,
                                      MissionCheckBox::chkAlert, MissionCheckBox::chkTrend}) {
        if (m_Window.CheckBoxValue(box) == 1)
            steps += 1;
    }
    steps += 1;
    if (m_Window.chkExportData() == 1)
        steps += 1;
    steps += 1;
    progress.AddToMaxPosition(CProgress::ReportStep, steps);
}

// ---------------------------------------------------------------- the download control

MissionSearches::QuerySettings MissionSearches::DownloadSettings()
{
    const MissionDataType& mission = Mission();
    QuerySettings settings;
    settings.maxSimulDownloads = OptionNumber(m_Window.SimultaneousText());
    settings.engineTimeout = OptionNumber(m_Window.TimeoutText());
    settings.retryCount = OptionNumber(m_Window.RetriesText());
    settings.retryWait = OptionNumber(m_Window.RetryWaitText());
    // The connection values come from m_Jobs, where RunQueries has put them; the configuration is
    // not read again here. A proxy server is used for a dedicated connection only.
    settings.dedicated = m_Jobs.ConnType == QLatin1String("DEDICATED");
    settings.httpPort = m_Jobs.PortText;
    settings.proxyServer = settings.dedicated ? m_Jobs.ProxyServerText : QString();
    // Without the slow search option the delays keep the initial values of QuerySettings, whatever
    // the mission holds.
    if (m_Window.CheckBoxValue(QStringLiteral("chkSlowSearch")) == 1) {
        settings.minimumDelay = mission.MinSearchDelay;
        settings.maximumDelay = mission.MaxSearchDelay;
    }
    settings.trimAfterHTML = GlobalModule::EngineConfig().Get(QStringLiteral("TrimAfterHTML"), QString()).toString();
    return settings;
}

void MissionSearches::ConfigureDownload()
{
    const QuerySettings settings = DownloadSettings();
    m_Download.SetMaxSimulDownloads(settings.maxSimulDownloads);
    m_Download.SetEngineTimeout(settings.engineTimeout);
    m_Download.SetRetryCount(settings.retryCount);
    m_Download.SetRetryWait(settings.retryWait);
    // The port is passed on for a dedicated connection only, but the proxy server is set every
    // time, so that an empty text replaces a server left from an earlier run.
    if (settings.dedicated)
        m_Download.SetHTTPPort(settings.httpPort);
    m_Download.SetProxyServer(settings.proxyServer);
    m_Download.SetMissionIndex(m_Window.MissionIndex());
    m_Download.SetSearchType(Download::SearchKind::Reporter);
    m_Download.SetDelayRange(settings.minimumDelay, settings.maximumDelay);
    m_Download.SetTrimAfterHTML(settings.trimAfterHTML);
}

// ---------------------------------------------------------------- the query phase

bool MissionSearches::RunQueries()
{
    TraceScope trace(Module, QStringLiteral("Function RunQueries"), {{QStringLiteral("()"), QString()}});
    // Declared outside the try block, so it is still alive while the catch block runs and releases
    // the button after that.
    StartButtonGuard startButton(m_Window);
    try {
        // Preparation.
        GlobalModule::SetFailedSearchCount(0);
        m_Window.SetStartStopEnabled(false);
        m_Window.UpdateMenus();
        CommonModule::GetScreen().SetMousePointer(11);
        m_Jobs.ProxyServerText = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"));
        m_Jobs.PortText = CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort"));
        m_Jobs.ConnType = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"));
        GlobalModule::SetStatus(
            CommonModule::GetLocalizedString(9709, QStringLiteral("Preparing Searches. One Moment.")) + QStringLiteral(".."),
            0, 0);
        // Starting from an empty collection keeps the searches of an earlier run out of this one,
        // as OrderSearches only adds.
        m_Jobs.MasterSearchList = EngineCollection();
        GlobalModule::ResetEnginePatternTable(m_Window.EngineList1().SelectedCount());

        // The searches, their order and the progress estimate.
        EngineCollection working;
        const BuildResult built = BuildSearches(working, true);
        // The member is narrower than the count, so the value is capped before the cast: 40000
        // keywords are stored as 32767 and do not wrap to a negative number.
        m_Jobs.m_nNumKeywords = static_cast<qint16>(qMin<qint32>(built.numKeywords, std::numeric_limits<qint16>::max()));
        OrderSearches(working, built, m_Jobs.MasterSearchList);
        SetUpProgress(built.engineCount, built.numKeywords);

        // The previous menu report goes; a failure here does not stop the run.
        try {
            const MissionDataType& mission = Mission();
            // Without an output path no file name is built, so nothing is deleted.
            if (!mission.OutputPath.isEmpty())
                CommonModule::DeleteFile(
                    CommonProcs::JoinPath(mission.OutputPath, MissionModule::CreateMenuFileName(mission.MissionID)),
                    false);
        } catch (const std::exception&) {
        }

        m_Window.UpdateStatus(QString());
        // The button is released here already, before the downloads start, and not just when the
        // guard goes out of scope.
        m_Window.SetStartStopEnabled(true);
        m_Window.UpdateMenus();

        m_bDedicated = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"),
                                                          QStringLiteral("DEDICATED"))
                       == QLatin1String("DEDICATED");
        // Has to come before Run, which then works with the limits, proxy and delays of this
        // mission.
        ConfigureDownload();

        YieldToEvents();
        // A run lists and logs its own searches only.
        m_Download.Run(m_Jobs.MasterSearchList, true);
        return true;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

// ---------------------------------------------------------------- the pause state

QStringList MissionSearches::PauseStateDescriptions()
{
    // Builds the full set again without status messages, in a collection of its own, so the master
    // list of a run is not disturbed. The descriptions come out engine by engine, not in the
    // interleaved order of a run.
    EngineCollection working;
    BuildSearches(working, false);
    QStringList descriptions;
    // The link: and site: searches are no pages of the mission's own: a run
    // that continues fetches them as usual.
    for (const auto& search : working) {
        if (!search->IsDomainLinkSearch() && !search->IsDomainSiteSearch())
            descriptions.append(search->Description());
    }
    return descriptions;
}

void MissionSearches::WritePauseState()
{
    TraceScope trace(Module, QStringLiteral("Sub WritePauseState"), {{QStringLiteral("()"), QString()}});
    try {
        // The descriptions are gathered before the state object is made, so a failure while
        // building, such as a mission index out of range, leaves no half-made pause state.
        const QStringList descriptions = PauseStateDescriptions();
        CMissionState state;
        state.CreatePauseState(m_Window.MissionIndex(), descriptions);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

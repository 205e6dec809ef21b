#include "net/download/mission_job_builder.h"

#include "platform/app_error.h"

#include "engines/custom_engine.h"
#include "engines/definition_messages.h"

#include "services/global_stores.h"
#include "missions/iengine_list.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_patterns.h"
#include "engines/query_url.h"
#include "engines/cookies.h"
#include "net/download/download.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "missions/htm_extension.h"
#include "missions/imission_form.h"
#include "services/mission_data.h"
#include "services/reporter_run_state.h"
#include "engines/root_domain.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "core/status_line.h"
#include "platform/prompt.h"

#include <limits>

namespace {

const QString Module = QStringLiteral("MissionForm");
const QChar Dot = QLatin1Char('.');
const QChar Comma = QLatin1Char(',');

QVariant Cached(const QString& pack, const char* setting, const QVariant& defaultValue)
{
    return URLModule::GetCachedEngineValue(pack, pack + QLatin1String(setting), defaultValue);
}

QString CachedText(const QString& pack, const char* setting, const QString& defaultValue = {})
{
    return Cached(pack, setting, defaultValue).toString();
}

QString Stored(const QString& pack, const char* setting, const QString& defaultValue)
{
    return GlobalModule::EngineConfig().Get(pack + QLatin1String(setting), defaultValue).toString();
}

QString Custom(const char* key, const QString& defaultValue = {})
{
    return GlobalModule::CustomConfig().Get(QLatin1String(key), defaultValue).toString();
}

// A value the definitions give without any text ("PatternStartAtAdjust=" and
// nothing after it) counts as not given: the reader's own default. The
// definitions are written by hand, and such a line says no more than a
// missing one (the download engine reads an empty ParsePatternOnce so too).
QVariant Given(const QString& pack, const char* setting, const QVariant& defaultValue)
{
    const QVariant value = Cached(pack, setting, defaultValue);
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return defaultValue;
    return value;
}

// The leading number of a value's text.
double NumberOf(const QVariant& value)
{
    return Compat::Val(value.toString());
}

// A value of the definitions that cannot be read as the number or yes/no its
// reader needs: the error names the engine, the key, the value and the file,
// so that a person can mend the line.
AppError DefinitionValueError(const QString& pack, const char* setting, const QVariant& value, const AppError& error)
{
    const QString text = CommonModule::GetLocalizedString(
        12987, QStringLiteral("The definition of the engine %1 gives the key %2 in %3 the value \"%4\", which cannot be "
                              "read (%5). The searches of this engine are left out of the run until the value is "
                              "corrected."));
    return AppError(error.Number(),
                    CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), EngineDefinitions::EngineName(pack),
                                                         QStringLiteral("%2"), pack + QLatin1String(setting),
                                                         QStringLiteral("%3"), EngineDefinitions::DefinitionsFile(),
                                                         QStringLiteral("%4"), value.toString(),
                                                         QStringLiteral("%5"), error.Description()}),
                    error.Source());
}

// A value converted to a whole number: a conversion error when it is not a
// number, an overflow error outside the 16-bit range.
qint16 WholeNumber16(const QString& pack, const char* setting, const QVariant& defaultValue)
{
    const QVariant value = Given(pack, setting, defaultValue);
    try {
        return Compat::CInt(Compat::ToDouble(value, Dot, Comma));
    } catch (const AppError& error) {
        throw DefinitionValueError(pack, setting, value, error);
    }
}

// "True", "False" or a number (non-zero is true); anything else is a
// conversion error.
bool TruthValue(const QString& pack, const char* setting, const QVariant& defaultValue)
{
    const QVariant value = Given(pack, setting, defaultValue);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    try {
        return Compat::ToDouble(text, Dot, Comma) != 0;
    } catch (const AppError& error) {
        throw DefinitionValueError(pack, setting, value, error);
    }
}

QString MakeKey(const QString& text, int mode)
{
    return CommonProcs::MakeKey(text, mode);
}

void ShowMissingNextPage(const QString& pack)
{
    const QString text = EngineDefinitions::MissingKeyMessage(
        pack, QStringLiteral("NextPageString"),
        CommonModule::GetLocalizedString(9600, QStringLiteral("Until it is there, a further result page is asked for "
                                                              "only where a page reads \"Next Page\".")));
    Prompt::Message(text, PromptButtons::Ok,
                    PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(9601, QStringLiteral("Missing Data File Value")));
}

qint64 SaturatingProduct(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return ((a < 0) != (b < 0)) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return result;
}

qint64 OptionNumber(const QString& text)
{
    const double value = Compat::RoundHalfEven(Compat::Val(text));
    if (value >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint64>(value);
}

// ---- the steps of a query job (AddNewSearchEngine), in order

// The job of an engine: its main page and affiliate link, which tell whether
// the engine has a definition of its own.
std::shared_ptr<EngineClass> NewQueryJob(const QString& pack)
{
    auto job = std::make_shared<EngineClass>();
    job->SetMainPage(CachedText(pack, "MainPage"));
    job->SetHomePageAffiliateLink(CachedText(pack, "HomePageAffiliateLink"));
    return job;
}

// Identity: the engine, its place in the engine list, its key and the keyword.
void SetIdentity(EngineClass& job, qint16 listIndex, const QString& engine, const QString& keyword,
                 qint16 termIndex, MissionJobBuilder::SharedTexts& shared)
{
    job.SetListIndex(listIndex);
    job.SetControlIndex(0);
    job.SetEngineName(engine);
    job.SetPackName(MakeKey(engine, CommonProcs::EngineKeyMode));
    job.SetKeyword(keyword);
    job.SetPackKeyword(shared.KeywordKey(keyword, termIndex));
}

// Request basics, read directly from the engine store.
void SetRequestBasics(EngineClass& job, const QString& pack)
{
    job.SetCodePage(Compat::CLng(Compat::Val(Stored(pack, "CodePage", QStringLiteral("-1")))));
    job.SetHttpVersion(Stored(pack, "HttpVersion", job.HttpVersion()));
    job.SetRegion(Stored(pack, "Region", QString()));
    job.SetAcceptLanguage(Stored(pack, "AcceptLanguage", QString()));
}

// Matches: the mission's number, times the engine's MatchCountFactor when it has one.
void SetMatches(EngineClass& job, const QString& pack, qint16 missionMatches)
{
    job.SetNumMatches(missionMatches);
    const double factor = NumberOf(Cached(pack, "MatchCountFactor", QStringLiteral("0")));
    if (factor != 0)
        job.SetNumMatches(Compat::CInt(job.NumMatches() * factor));
}

// The URL searched for ("{@}" and the text that identifies the user's page
// may follow it; quotes around it go when the engine asks for that).
void SetSearchedUrl(EngineClass& job, const QString& url, bool noUrlQuotes)
{
    if (url.contains(QLatin1String("{@}"))) {
        int position = -1;
        const QString separator = QStringLiteral("{@}");
        job.SetUrl(CommonProcs::NextItem(url, position, separator));
        const QString unique = CommonProcs::NextItem(url, position, separator);
        job.SetURLUniqueString(unique == separator ? QString() : unique);
    } else {
        job.SetUrl(url);
    }
    if (url.startsWith(QLatin1Char('"')) && noUrlQuotes)
        job.SetUrl(CommonProcs::ReplaceText(job.Url(), QStringLiteral("\""), QString()));
}

// Domain searches: the link and site counts, where the engine can read them.
void SetDomainSearches(EngineClass& job, const QString& pack, bool domainSearch, bool linkSearch, bool siteSearch)
{
    if (linkSearch) {
        job.SetLinkSearchCountRegEx(CachedText(pack, "LinkRegExp"));
        if (!job.LinkSearchCountRegEx().isEmpty()) {
            job.SetLinkSearchCount(QStringLiteral("n/a"));
            job.SetIsDomainLinkSearch(true);
        }
    }
    if (siteSearch) {
        job.SetSiteSearchCountRegEx(CachedText(pack, "SiteRegExp"));
        if (!job.SiteSearchCountRegEx().isEmpty()) {
            job.SetSiteSearchCount(QStringLiteral("n/a"));
            job.SetIsDomainSiteSearch(true);
        }
    }
    job.SetIsDomainSearch(domainSearch);
}

// Markers and linked files (the engine's own settings, else the global ones).
void SetMarkersAndLinkedFiles(EngineClass& job, const QString& pack, MissionJobBuilder::SharedTexts& shared)
{
    job.SetMainPage(CachedText(pack, "MainPage"));
    job.SetServersBusy(CachedText(pack, "ServersBusy"));
    job.SetNextPageExtractCode(CachedText(pack, "NextPageExtractCode"));
    job.SetOriginalNextPageExtractCode(job.NextPageExtractCode());
    job.SetURLStartString(shared.UpperCased(CachedText(pack, "URLStartString", QStringLiteral("HTTP://"))));
    job.SetURLStartChar(CachedText(pack, "URLStartChar", QStringLiteral("\"")));
    job.SetCriticIncludeFromHereOn(CachedText(pack, "CriticIncludeFromHereOn"));
    job.SetCriticExcludeEntirePage(CachedText(pack, "CriticExcludeEntirePage"));
    job.SetCriticExcludeRecord(CachedText(pack, "CriticExcludeRecord"));
    job.SetCriticSkippedRecords(0);
    const QString global = QStringLiteral("Global");
    QString tags = CachedText(pack, "LinkedFileTags");
    if (tags.isEmpty())
        tags = URLModule::CachedEngineText(global, QStringLiteral("GlobalLinkedFileTags"));
    job.SetLinkedFileTags(tags);
    if (!tags.isEmpty())
        job.SetDownloadLinkedFiles(true);
    QString types = CachedText(pack, "LinkedFileTypesToScan", QStringLiteral("<default>"));
    if (types == QLatin1String("<default>"))
        types = URLModule::CachedEngineText(global, QStringLiteral("GlobalLinkedFileTypesToScan"),
                                            QStringLiteral("text/css"));
    job.SetLinkedFileTypesToScan(types);
    QString filters = CachedText(pack, "LinkedFileFilters");
    if (filters.isEmpty())
        filters = URLModule::CachedEngineText(global, QStringLiteral("GlobalLinkedFileFilters"));
    job.SetLinkedFileFilters(filters);
    double percent = NumberOf(Cached(pack, "LinkedFilesDownloadPercent", 999));
    if (percent == 999)
        percent = NumberOf(URLModule::GetCachedEngineValue(global, QStringLiteral("GlobalLinkedFilesDownloadPercent"), 100));
    job.SetLinkedFilesDownloadPercent(static_cast<float>(percent));
    double expiration = NumberOf(Cached(pack, "LinkedFileDefaultExpiration", 0));
    if (expiration == 0)
        expiration = NumberOf(
            URLModule::GetCachedEngineValue(global, QStringLiteral("GlobalLinkedFileDefaultExpiration"), 0));
    job.SetLinkedFileDefaultExpiration(expiration);
}

// Paging: none for link and site counts; a search form to read first; else
// the next-page marker, unless the request asks for all matches at once.
void SetPaging(EngineClass& job, const QString& pack, bool countsOnly)
{
    if (countsOnly) {
        job.SetNextPage(QString());
    } else if (Given(pack, "ParsePattern", QStringLiteral("0")).toString() != QLatin1String("0")
               || NumberOf(Cached(pack, "ParseForCookie", 0)) != 0) {
        job.SetParsePattern(true);
        job.SetPatternRunInProgress(true);
        job.SetNextPage(CachedText(pack, "NextPageString"));
        if (NumberOf(Cached(pack, "ParsePatternOnce", 0)) == 0)
            job.SetHonorCookie(NumberOf(Cached(pack, "HonorCookie", -1)) != 0);
        if (NumberOf(Cached(pack, "ParseForCookie", 0)) != 0) {
            job.SetHonorCookie(true);
            job.SetParseForCookie(true);
        }
    } else {
        const QString pattern = URLModule::GetURLPattern(job, job.Url().isEmpty() ? 0 : -1, 0);
        if (CommonModule::ToUpperCase(pattern).contains(QLatin1String("^NUMMATCHES^"))) {
            job.SetNextPage(QString());
        } else {
            job.SetNextPage(CachedText(pack, "NextPageString"));
            if (job.NextPage().isEmpty()) {
                ShowMissingNextPage(pack);
                job.SetNextPage(QStringLiteral("Next Page"));
            }
        }
    }
}

// Counters and limits.
void SetCountersAndLimits(EngineClass& job, const QString& pack, qint16 searchTermIndex)
{
    job.SetPatternRetries(WholeNumber16(pack, "PatternRetries", 1));
    job.SetEndOfPageString(CachedText(pack, "EndOfPageString", QStringLiteral("</HTML>")));
    job.SetSearchTermIndex(searchTermIndex);
    job.SetRecordsReturnedAtATime(WholeNumber16(pack, "RecordsReturned", 0));
    job.SetRecordsReturnedSoFar(0);
    job.SetStartAtAdjust(WholeNumber16(pack, "PatternStartAtAdjust", 0));
    job.SetTimesTriedToRun(0);
    job.SetLastFailedRunAt(0);
    job.SetStripBlock(CachedText(pack, "StripBlock"));
    job.SetStripString(CachedText(pack, "StripString"));
    job.SetIncludeFiles(CachedText(pack, "IncludeFiles"));
    job.SetIncludeFilePrefix(CachedText(pack, "IncludeFilePrefix", QStringLiteral("<!--")));
    job.SetIncludeFileSuffix(CachedText(pack, "IncludeFileSuffix", QStringLiteral("//-->")));
    QString countName = CachedText(pack, "PageCountName");
    job.SetPageCountName(countName.isEmpty() ? job.EngineName() : countName);
    job.SetPageCountExcludeFilter(CachedText(pack, "PageCountExcludeFilter"));
    job.SetMaxNumberOfPages(CachedText(pack, "MaxNumberOfPages"));
    job.SetDelayBetweenMaxPages(Compat::CInt(NumberOf(Cached(pack, "DelayBetweenMaxPages", QString()))));
    job.SetDelayAfterConnectionClosedErrors(
        Compat::CInt(NumberOf(Cached(pack, "DelayAfterConnectionClosedErrors", QString()))));
    job.SetMaxConnectionClosedErrors(
        Compat::CInt(NumberOf(Cached(pack, "MaxConnectionClosedErrors", QStringLiteral("0")))));
    job.SetCancelAfterConnectionClosedErrors(
        TruthValue(pack, "CancelAfterConnectionClosedErrors", QStringLiteral("0")));
    job.SetFailString(CachedText(pack, "FailString"));
    job.SetNoSimulSearches(CachedText(pack, "NoSimulSearches"));
}

// Submission and request method, the results file, and the engine's pattern.
void SetSubmissionAndMethod(EngineClass& job, const QString& pack, IMissionForm& form, bool customExists)
{
    const QString submitter = MakeKey(CachedText(pack, "SubmitterName"), CommonProcs::EngineKeyMode);
    QString submitURL =
        GlobalModule::SubmitterConfig().Get(submitter + QStringLiteral("submitURL"), QString()).toString();
    if (submitURL.isEmpty())
        submitURL = GlobalModule::SubmitterConfig().Get(pack + QStringLiteral("submitURL"), QString()).toString();
    job.SetSubmitURL(submitURL);
    job.SetReSubmitURL(CachedText(pack, "ResubmitURL"));
    const QString method = CachedText(pack, "RequestMethod");
    if (CommonModule::ToUpperCase(method.left(4)) == QLatin1String("POST")) {
        job.SetRequestMethod(true);
        job.SetPatternRequestMethod(true);
    } else if (method == QLatin1String("SOAP")) {
        job.SetRequestMethod(true);
        job.SetSoapRequestEnvelope(CachedText(pack, "SoapRequestEnvelope"));
    } else {
        job.SetRequestMethod(false);
    }
    job.SetDisablePostMethod(TruthValue(pack, "DisablePostMethod", false));
    job.SetLocalFileName(MissionModule::AddHtmExtension(form.GetLocalFilename(job)));
    if (pack == QLatin1String("Custom") && customExists) {
        job.SetEngineName(Custom("CustomEngineName"));
        job.SetMainPage(Custom("CustomMainPage"));
        job.SetNextPage(Custom("CustomNextPageString"));
    }
    GlobalModule::RecordEnginePattern(job, CachedText(pack, "Pattern"));
}

} // namespace

MissionJobBuilder::MissionJobBuilder(IMissionForm& form, Download& download) : m_Form(form), m_Download(download)
{
}

qint16 MissionJobBuilder::MissionMatches() const
{
    return Compat::CInt(Compat::Val(m_Form.MatchesText()));
}

qint32 MissionJobBuilder::ActivityTimeoutMinutes(qint64 retries, qint64 waitSeconds, qint64 timeoutSeconds, qint64 jobs)
{
    const qint64 product =
        SaturatingProduct(SaturatingProduct(SaturatingProduct(retries, waitSeconds), timeoutSeconds), jobs);
    qint64 minutes = product / 60;
    const qint64 rest = product % 60;
    // Half to even, for either sign.
    if (rest != 0) {
        const qint64 twice = 2 * (rest < 0 ? -rest : rest);
        const qint64 away = rest < 0 ? -1 : 1;
        if (twice > 60 || (twice == 60 && (minutes % 2) != 0))
            minutes += away;
    }
    if (minutes > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (minutes < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(minutes);
}

// ---------------------------------------------------------------- pattern phase

void MissionJobBuilder::FillPatternJob(EngineClass& job, qint16 listIndex, const QString& engineName,
                                       const QString& packName)
{
    job.SetListIndex(listIndex);
    job.SetControlIndex(0);
    job.SetEngineName(engineName);
    job.SetPackName(packName);
    const QString pack = job.PackName();
    job.SetKeyword(QString());
    job.SetPackKeyword(MakeKey(QString(), CommonProcs::KeywordMode));
    job.SetCodePage(Compat::CLng(Compat::Val(Stored(pack, "CodePage", QStringLiteral("-1")))));
    job.SetHttpVersion(Stored(pack, "HttpVersion", job.HttpVersion()));
    job.SetRegion(Stored(pack, "Region", QString()));
    job.SetAcceptLanguage(Stored(pack, "AcceptLanguage", QString()));
    job.SetNumMatches(1);
    job.SetMainPage(CachedText(pack, "MainPage"));
    job.SetUrl(job.MainPage());
    job.SetServersBusy(CachedText(pack, "ServersBusy"));
    job.SetNextPageExtractCode(CachedText(pack, "NextPageExtractCode"));
    job.SetURLStartString(CommonModule::ToUpperCase(CachedText(pack, "URLStartString", QStringLiteral("HTTP://"))));
    job.SetURLStartChar(CachedText(pack, "URLStartChar", QStringLiteral("\"")));
    job.SetCriticIncludeFromHereOn(CachedText(pack, "CriticIncludeFromHereOn"));
    job.SetCriticExcludeEntirePage(CachedText(pack, "CriticExcludeEntirePage"));
    job.SetCriticExcludeRecord(CachedText(pack, "CriticExcludeRecord"));
    job.SetCriticSkippedRecords(0);
    job.SetParsePattern(true);
    job.SetPatternRunInProgress(true);
    job.SetPatternRetries(WholeNumber16(pack, "PatternRetries", static_cast<qint16>(1)));
    job.SetNextPage(CachedText(pack, "NextPageString"));
    job.SetEndOfPageString(CachedText(pack, "EndOfPageString", QStringLiteral("</HTML>")));
    job.SetSearchTermIndex(listIndex);
    job.SetRecordsReturnedAtATime(0);
    job.SetRecordsReturnedSoFar(0);
    job.SetTimesTriedToRun(0);
    job.SetLastFailedRunAt(0);
    job.SetLocalFileName(m_Form.GetLocalFilename(job) + QStringLiteral(".TMP"));
}

void MissionJobBuilder::GetCustomConfig(EngineClass& ThisEngine, qint16& nIndex, const QString& sEngine)
{
    TraceScope trace(Module, QStringLiteral("Function GetCustomConfig"), {{QStringLiteral("()"), QString()}});
    try {
        FillPatternJob(ThisEngine, nIndex, sEngine, QStringLiteral("CUSTOM"));
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

bool MissionJobBuilder::DownloadPatterns()
{
    TraceScope trace(Module, QStringLiteral("Function DownloadPatterns"), {{QStringLiteral("()"), QString()}});
    try {
        // 1.
        GlobalModule::SetFailedSearchCount(0);
        m_Form.SetStartStopEnabled(false);
        m_Form.UpdateMenus();

        // 2. Date the run.
        const qint16 missionIndex = m_Form.MissionIndex();
        if (missionIndex < 0 || missionIndex >= GlobalModule::Missions().size())
            throw AppError(9, QStringLiteral("Subscript out of range"), Module);
        MissionDataType& mission = GlobalModule::Missions()[missionIndex];
        const QDateTime now = Clock::Instance().Now();
        const double nowDate = OleDate::FromDateTime(now);
        const QString dayFormat = QStringLiteral("MMddyyyy");
        if (now.date().toString(dayFormat) != OleDate::ToDateTime(mission.LastRunDate).date().toString(dayFormat))
            mission.PreviousRunDate = mission.LastRunDate;
        mission.PriorLastRunDate = mission.LastRunDate;
        mission.LastRunDate = nowDate;
        DataChanged = true;
        m_Form.SetLastRunCaption(Compat::FormatDate(mission.LastRunDate, QStringLiteral("Long Date")) + QLatin1Char(' ')
                                 + Compat::FormatDate(mission.LastRunDate, QStringLiteral("Long Time")));
        m_PhaseClock = now;

        // 3.-5.
        CommonModule::GetScreen().SetMousePointer(11);
        ProxyServerText = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"));
        PortText = CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort"));
        ConnType = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"));
        GlobalModule::SetStatus(
            CommonModule::GetLocalizedString(9891, QStringLiteral("Getting Search Engine Patterns.")) + QStringLiteral(".."),
            0, 0);

        // 6.-8.
        MasterSearchList = EngineCollection();
        m_nNumKeywords = 0;
        IEngineList& engines = m_Form.EngineList1();
        const qint32 slotCount = engines.SelectedCount();
        GlobalModule::ResetEnginePatterns(slotCount);
        for (QString& picked : mission.PickedEngines)
            picked = GlobalModule::ResolveAlternateEngine(picked);

        // 9. One pattern job per engine site whose form is read afresh.
        qint16 jobCounter = 0;
        QString lastMainPage;
        const bool customExists = GlobalModule::CustomConfigExists();
        CommonProcs::ListState state;
        for (QString name = CommonProcs::FirstListItem(engines.SelEngineList(), engines.ListDelimiter(), state);
             !name.isEmpty(); name = CommonProcs::NextListItem(state)) {
            const QString engineName = GlobalModule::ResolveAlternateEngine(name);
            QString pack = MakeKey(engineName, CommonProcs::EngineKeyMode);
            QString mainPage = CachedText(pack, "MainPage");
            bool custom = false;
            if (mainPage.isEmpty() && CustomEngine::Is(engineName)) {
                custom = true;
                pack = QStringLiteral("Custom");
                mainPage = Custom("CustomMainPage");
            }
            QString unused;
            if (modSerpcompass::IsEngineDisabled(unused, pack, true))
                continue;
            if (mainPage == lastMainPage)
                continue;
            lastMainPage = mainPage;
            const QString once = (pack == QLatin1String("Custom") && customExists)
                                     ? Custom("CustomParsePatternOnce")
                                     : Given(pack, "ParsePatternOnce", QStringLiteral("0")).toString();
            if (once == QLatin1String("0"))
                continue;

            ++jobCounter;
            auto job = std::make_shared<EngineClass>();
            if (custom)
                GetCustomConfig(*job, jobCounter, engineName);
            else
                FillPatternJob(*job, jobCounter, engineName, MakeKey(engineName, CommonProcs::EngineKeyMode));
            GlobalModule::RecordEnginePattern(*job, CachedText(job->PackName(), "Pattern"));
            if (!MasterSearchList.Exists(job->IDString()))
                MasterSearchList.Add(job, job->IDString());
            ++jobCounter;
        }

        // 10.-12.
        m_Progress.Reset(1, 10);
        m_Progress.AddToMaxPosition(CProgress::DownloadStep, MasterSearchList.Count());
        if (GlobalModule::DeepSearch())
            mission.CriticInvokedMission = true;
        m_Form.UpdateStatus(CommonModule::GetLocalizedString(9892, QStringLiteral("Downloading Search Engine Patterns:")));
        m_Form.SetStartStopEnabled(true);
        m_Form.UpdateMenus();

        // 13. The download engine.
        m_DedicatedConnection = CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"),
                                                                   QStringLiteral("DEDICATED"))
                                == QLatin1String("DEDICATED");
        const qint64 retries = OptionNumber(m_Form.RetriesText());
        const qint64 wait = OptionNumber(m_Form.RetryWaitText());
        const qint64 timeout = OptionNumber(m_Form.TimeoutText());
        m_Download.SetActivityTimeout(
            m_DedicatedConnection ? 0 : ActivityTimeoutMinutes(retries, wait, timeout, MasterSearchList.Count()));
        m_Download.SetMaxSimulDownloads(static_cast<qint32>(OptionNumber(m_Form.SimultaneousText())));
        m_Download.SetEngineTimeout(static_cast<qint32>(timeout));
        m_Download.SetRetryCount(static_cast<qint32>(retries));
        m_Download.SetRetryWait(static_cast<qint32>(wait));
        if (ConnType == QLatin1String("DEDICATED")) {
            m_Download.SetHTTPPort(PortText);
            m_Download.SetProxyServer(ProxyServerText);
        } else {
            m_Download.SetProxyServer(QString());
        }
        m_Download.SetMissionIndex(m_Form.MissionIndex());
        m_Download.SetSearchType(Download::SearchKind::Reporter);

        // 14.
        m_Download.Run(MasterSearchList);
        return true;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void MissionJobBuilder::FinishPatternPhase(bool bSuccess)
{
    if (bSuccess)
        GlobalModule::WriteBackEnginePatterns();
}

// ---------------------------------------------------------------- query jobs

QString MissionJobBuilder::SharedTexts::UpperCased(const QString& text)
{
    if (!m_upperMade || m_upper.first != text) {
        m_upper = {text, CommonModule::ToUpperCase(text)};
        m_upperMade = true;
    }
    return m_upper.second;
}

QString MissionJobBuilder::SharedTexts::KeywordKey(const QString& keyword, qint16 termIndex)
{
    if (termIndex < 0)
        return MakeKey(keyword, CommonProcs::KeywordMode);
    if (m_keywordKeys.size() <= termIndex)
        m_keywordKeys.resize(termIndex + 1);
    std::pair<QString, QString>& kept = m_keywordKeys[termIndex];
    if (kept.first != keyword || kept.second.isNull())
        kept = {keyword, MakeKey(keyword, CommonProcs::KeywordMode)};
    return kept.second;
}

void MissionJobBuilder::AddNewSearchEngine(EngineCollection& ThisCol, const QString& sEngine, const QString& Keyword,
                                           const QString& URL, qint16 SearchTermIndex, const QString& vPackName,
                                           bool bIsDomainSearch, bool bIsDomainLinkSearch, bool bIsDomainSiteSearch)
{
    TraceScope trace(Module, QStringLiteral("Sub AddNewSearchEngine"),
                     {{QStringLiteral("sEngine"), sEngine},
                      {QStringLiteral("Keyword"), Keyword},
                      {QStringLiteral("URL"), URL},
                      {QStringLiteral("SearchTermIndex"), SearchTermIndex},
                      {QStringLiteral("vPackName"), vPackName},
                      {QStringLiteral("bIsDomainSearch"), bIsDomainSearch},
                      {QStringLiteral("bIsDomainLinkSearch"), bIsDomainLinkSearch},
                      {QStringLiteral("bIsDomainSiteSearch"), bIsDomainSiteSearch}});
    try {
        auto job = NewQueryJob(vPackName);
        const bool customExists = GlobalModule::CustomConfigExists();
        if (job->MainPage().isEmpty() && CustomEngine::Is(sEngine)) {
            job->SetPackName(QStringLiteral("Custom"));
            ConfigureCustomEngine(*job, static_cast<qint16>(m_Form.EngineList1().EngineId(sEngine)), Keyword, URL,
                                  SearchTermIndex);
        } else {
            SetIdentity(*job, static_cast<qint16>(m_Form.EngineList1().EngineId(sEngine)), sEngine, Keyword,
                        SearchTermIndex, m_sharedTexts);
            const QString pack = job->PackName();
            SetRequestBasics(*job, pack);
            SetMatches(*job, pack, MissionMatches());
            SetSearchedUrl(*job, URL, NumberOf(Cached(pack, "NoURLQuotes", false)) == -1);
            SetDomainSearches(*job, pack, bIsDomainSearch, bIsDomainLinkSearch, bIsDomainSiteSearch);
            SetMarkersAndLinkedFiles(*job, pack, m_sharedTexts);
            SetPaging(*job, pack, bIsDomainLinkSearch || bIsDomainSiteSearch);
            SetCountersAndLimits(*job, pack, SearchTermIndex);
            SetSubmissionAndMethod(*job, pack, m_Form, customExists);
        }
        // The searches of an engine are built one after the other: each holds
        // the engine's values of the one before when they are alike.
        if (const std::shared_ptr<EngineClass> before = m_lastQueryJob.lock())
            job->ShareEngineValues(*before);
        m_lastQueryJob = job;
        if (!ThisCol.Exists(job->IDString()))
            ThisCol.Add(job, job->IDString());
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void MissionJobBuilder::ConfigureCustomEngine(EngineClass& ThisEngine, qint16 nListIndex, const QString& sKeyword,
                                              const QString& sURL, qint16 nSearchTermIndex)
{
    const QString procedure = QStringLiteral("Sub ConfigureCustomEngine");
    try {
        ThisEngine.SetListIndex(nListIndex);
        ThisEngine.SetControlIndex(0);
        ThisEngine.SetEngineName(Custom("CustomEngineName"));
        ThisEngine.SetPackName(MakeKey(QStringLiteral("Custom"), CommonProcs::EngineKeyMode));
        ThisEngine.SetMainPage(Custom("CustomMainPage"));
        if (ThisEngine.MainPage().isEmpty() && GlobalModule::CustomConfigExists())
            ThisEngine.SetPackName(QStringLiteral("Custom"));
        ThisEngine.SetKeyword(sKeyword);
        ThisEngine.SetPackKeyword(MakeKey(sKeyword, CommonProcs::KeywordMode));
        ThisEngine.SetNumMatches(MissionMatches());
        SetSearchedUrl(ThisEngine, sURL, Compat::Val(Custom("CustomNoURLQuotes", QStringLiteral("False"))) == -1);
        ThisEngine.SetServersBusy(Custom("CustomServersBusy"));
        ThisEngine.SetNextPageExtractCode(Custom("CustomNextPageExtractCode"));
        ThisEngine.SetURLStartString(CommonModule::ToUpperCase(Custom("CustomURLStartString", QStringLiteral("HTTP://"))));
        ThisEngine.SetURLStartChar(Custom("CustomURLStartChar", QStringLiteral("\"")));
        ThisEngine.SetCriticIncludeFromHereOn(Custom("CustomCriticIncludeFromHereOn"));
        ThisEngine.SetCriticExcludeEntirePage(Custom("CustomCriticExcludeEntirePage"));
        ThisEngine.SetCriticExcludeRecord(Custom("CustomCriticExcludeRecord"));
        ThisEngine.SetCriticSkippedRecords(0);
        if (!Custom("CustomParsePattern").isEmpty()) {
            ThisEngine.SetParsePattern(true);
            ThisEngine.SetNextPage(Custom("CustomNextPageString"));
            if (Compat::Val(Custom("CustomParsePatternOnce", QStringLiteral("0"))) == 0)
                ThisEngine.SetHonorCookie(Compat::Val(Custom("CustomHonorCookie", QStringLiteral("-1"))) != 0);
        } else {
            ThisEngine.SetNextPage(Custom("CustomNextPageString"));
            if (ThisEngine.NextPage().isEmpty()) {
                ShowMissingNextPage(ThisEngine.PackName());
                ThisEngine.SetNextPage(QStringLiteral("Next Page"));
            }
        }
        ThisEngine.SetEndOfPageString(Custom("CustomEndOfPageString", QStringLiteral("</HTML>")));
        ThisEngine.SetSearchTermIndex(nSearchTermIndex);
        ThisEngine.SetRecordsReturnedAtATime(Compat::CInt(Compat::Val(Custom("CustomRecordsReturned", QStringLiteral("0")))));
        ThisEngine.SetRecordsReturnedSoFar(0);
        ThisEngine.SetStartAtAdjust(Compat::CInt(Compat::Val(Custom("CustomPatternStartAtAdjust", QStringLiteral("0")))));
        ThisEngine.SetTimesTriedToRun(0);
        ThisEngine.SetLastFailedRunAt(0);
        ThisEngine.SetSubmitURL(Custom("CustomSubmitURL"));
        ThisEngine.SetReSubmitURL(Custom("CustomResubmitURL"));
        ThisEngine.SetLocalFileName(MissionModule::AddHtmExtension(m_Form.GetLocalFilename(ThisEngine)));
        GlobalModule::RecordEnginePattern(ThisEngine, CachedText(ThisEngine.PackName(), "Pattern"));
    } catch (const AppError& error) {
        if (!TraceLog::Instance().ErrorHandlingOn())
            throw;
        TraceLog::Instance().ReportError(Module, procedure, error);
    } catch (const std::exception& error) {
        if (!TraceLog::Instance().ErrorHandlingOn())
            throw;
        TraceLog::Instance().ReportError(Module, procedure, AppError(0, QString::fromUtf8(error.what()), Module));
    }
}

// ---------------------------------------------------------------- before each request

QString MissionJobBuilder::BuildURLForSearchEngineOnThisForm(EngineClass& ThisEngine, qint16 bNextPage)
{
    URLModule::SearchURLArgs args;
    QString domain;
    const qint16 index = m_Form.MissionIndex();
    if (index >= 0 && index < GlobalModule::Missions().size())
        domain = MissionModule::GetRootDomain(GlobalModule::Missions().at(index).DomainName);
    const qsizetype slash = domain.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        domain = domain.left(slash);
    args.DomainName = domain;
    args.SearchKeywords = ThisEngine.Keyword();
    args.SearchKeywordCheck = m_Form.ReporterKeywordsChecked();
    args.SearchURLs = ThisEngine.Url();
    args.URLUniqueText = ThisEngine.URLUniqueString();
    args.SearchURLCheck = m_Form.SearchURLCheck();
    args.SearchAnyPageCheck = m_Form.SearchAnyPageCheck();
    args.NumMatches = MissionMatches();
    args.StartAt = ThisEngine.RecordsReturnedSoFar() + ThisEngine.StartAtAdjust();
    args.GetStep = ThisEngine.RecordsReturnedAtATime();
    args.bNextPage = bNextPage;
    return URLModule::BuildURLForSearchEngine(ThisEngine, args);
}

void MissionJobBuilder::Download1_BeforeDownload(EngineClass& ThisEngine, qint16& bNextPage)
{
    if (ThisEngine.status() == -9) {
        ThisEngine.SetStatus(0);
        ThisEngine.SetRecordsReturnedSoFar(0);
        ThisEngine.SetReturnedExtractCode(QString());
        bNextPage = 0;
        if (ThisEngine.ParsePattern()) {
            ThisEngine.Cookies()->Clear();
            ThisEngine.SetIncludeReferrerOnParsePattern(false);
        } else {
            ThisEngine.Cookies()->RestoreBackup();
            ThisEngine.SetLastURLUsed(ThisEngine.BackupReferrer());
            ThisEngine.SetRequestMethod(ThisEngine.PatternRequestMethod());
        }
    }
    if (m_Download.SearchType() == Download::SearchKind::Reporter && !ThisEngine.DownloadingLinkedFiles()
        && ThisEngine.iURLRedirect() == 0)
        ThisEngine.SetSearchURL(BuildURLForSearchEngineOnThisForm(ThisEngine, bNextPage));
}

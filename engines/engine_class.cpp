/*
 * Implements the record of one search job: its serial number, the texts it carries and the engine
 * settings it runs with. Less common texts and collections sit in parts that are made when first
 * needed, and the engine settings sit in a copy-on-write part that several jobs can share, which
 * keeps each job small. The description and the accepted language are worked out on request from
 * the stored fields. Running state passes from one job to another field by field, through getters
 * and setters.
 */
#include "engines/engine_class.h"

#include "engines/cookies.h"
#include "platform/common_procs.h"
#include "core/common_module.h"
#include "engines/results_file_naming.h"

#include <initializer_list>
#include <limits>

namespace {

// The serial number the last job took; shared by every job of the process.
qint32 g_lastSerialNumber = 0;

} // namespace

// Takes the next number of the shared counter. At the largest qint32 the counter goes back to 0,
// since adding one would overflow; from the initial 0 the first job gets 1, and 0 is given only
// after such a return.
EngineClass::EngineClass()
{
    if (g_lastSerialNumber == std::numeric_limits<qint32>::max())
        g_lastSerialNumber = 0;
    else
        ++g_lastSerialNumber;
    m_ID = g_lastSerialNumber;
}

// One empty text that lives as long as the process, so a reference to it can be handed out without
// dangling.
const QString& EngineClass::NoText()
{
    static const QString none;
    return none;
}

// Const because the one empty collection is shared: an item put into it would appear for each user
// of it.
const CCollectionEx& EngineClass::NoCollection()
{
    static const CCollectionEx none;
    return none;
}

// Returns the part that value is to be stored in, or null when there is no part yet and value is
// empty, since an absent part already stands for empty texts. Once made, the part is returned for
// an empty value too, so that an earlier text can be cleared. The caller must test for null before
// storing.
EngineClass::RareTexts* EngineClass::RareTextsFor(const QString& value)
{
    if (!m_rare) {
        if (value.isEmpty())
            return nullptr;
        m_rare.part = std::make_unique<RareTexts>();
    }
    return m_rare.part.get();
}

// Follows the rule of RareTextsFor for the step texts: the first non-empty value makes the part,
// and null means there is nothing to store.
EngineClass::StepTexts* EngineClass::StepTextsFor(const QString& value)
{
    if (!m_steps) {
        if (value.isEmpty())
            return nullptr;
        m_steps.part = std::make_unique<StepTexts>();
    }
    return m_steps.part.get();
}

// The same rule again for the form texts; a job that is given only empty ones does not get this
// part.
EngineClass::FormTexts* EngineClass::FormTextsFor(const QString& value)
{
    if (!m_form) {
        if (value.isEmpty())
            return nullptr;
        m_form.part = std::make_unique<FormTexts>();
    }
    return m_form.part.get();
}

// Makes the part on the first call whatever is to be stored, so it can return a reference where
// the text parts return a pointer that may be null.
EngineClass::Collections& EngineClass::MadeCollections()
{
    if (!m_collections)
        m_collections.part = std::make_unique<Collections>();
    return *m_collections.part;
}

// The static pointer holds its own reference, so the default part outlives the jobs that use it. A
// job that writes to its settings gets a copy first, through QSharedDataPointer, and the defaults
// stay as they are.
const QSharedDataPointer<EngineClass::EngineValues>& EngineClass::DefaultEngineValues()
{
    // Every job starts with this part, shared, until it is given a value of its own.
    static const QSharedDataPointer<EngineValues> none(new EngineValues);
    return none;
}

// Each setting has to be compared here. If one were left out, two jobs that differ in it alone
// would count as equal, and ShareEngineValues would give one job the other's value.
bool EngineClass::EngineValues::SameAs(const EngineValues& other) const
{
    return Same(EndOfPageString, other.EndOfPageString) &&
           Same(NextPage, other.NextPage) &&
           Same(URLStartString, other.URLStartString) &&
           Same(URLStartChar, other.URLStartChar) &&
           Same(MainPage, other.MainPage) &&
           Same(IncludeFilePrefix, other.IncludeFilePrefix) &&
           Same(IncludeFileSuffix, other.IncludeFileSuffix) &&
           Same(PageCountName, other.PageCountName) &&
           Same(Region, other.Region) &&
           Same(LinkedFileTypesToScan, other.LinkedFileTypesToScan) &&
           Same(HttpVersion, other.HttpVersion) &&
           Same(NumMatches, other.NumMatches) &&
           Same(RecordsReturnedAtATime, other.RecordsReturnedAtATime) &&
           Same(StartAtAdjust, other.StartAtAdjust) &&
           Same(PatternRetries, other.PatternRetries) &&
           Same(DelayBetweenMaxPages, other.DelayBetweenMaxPages) &&
           Same(DelayAfterConnectionClosedErrors, other.DelayAfterConnectionClosedErrors) &&
           Same(MaxConnectionClosedErrors, other.MaxConnectionClosedErrors) &&
           Same(CancelAfterConnectionClosedErrors, other.CancelAfterConnectionClosedErrors) &&
           Same(DownloadLinkedFiles, other.DownloadLinkedFiles) &&
           Same(DisablePostMethod, other.DisablePostMethod) &&
           Same(HonorCookie, other.HonorCookie) &&
           Same(UseOldPattern, other.UseOldPattern) &&
           Same(LinkedFilesDownloadPercent, other.LinkedFilesDownloadPercent) &&
           Same(LinkedFileDefaultExpiration, other.LinkedFileDefaultExpiration);
}

// Lets this job give up its own part for the other's when both hold equal values, so that one copy
// serves both. Values that differ leave the job unchanged.
void EngineClass::ShareEngineValues(const EngineClass& other)
{
    // The pointer test spares the long comparison for jobs that already share a part. constData is
    // needed because non-const access to a QSharedDataPointer would copy a shared part.
    if (m_values.constData() != other.m_values.constData() && m_values.constData()->SameAs(*other.m_values.constData()))
        m_values = other.m_values;
}

// The next job gets value plus one, or 0 when value is the largest qint32.
void EngineClass::SetLastSerialNumber(qint32 value)
{
    g_lastSerialNumber = value;
}

void EngineClass::SetEngineName(const QString& value)
{
    m_EngineName = value;
}

const QString& EngineClass::PackName() const
{
    // The key is worked out on the first request and kept, so later calls return the stored text.
    if (m_PackName.isEmpty())
        m_PackName = CommonProcs::MakeKey(m_EngineName, CommonProcs::EngineKeyMode);
    return m_PackName;
}

void EngineClass::SetKeyword(const QString& value)
{
    m_Keyword = value;
}

void EngineClass::SetUrl(const QString& value)
{
    m_Url = value;
}

QString EngineClass::LocalFileName() const
{
    // The folder is stored with its closing slash, so the two halves are joined without a
    // separator. An empty folder means the name was set without a slash.
    if (m_LocalFileFolder.isEmpty())
        return m_LocalFileTitle;
    QString path;
    // Reserving the full length lets both appends use one allocation.
    path.reserve(m_LocalFileFolder.size() + m_LocalFileTitle.size());
    path.append(m_LocalFileFolder);
    path.append(m_LocalFileTitle);
    return path;
}

// Splits the name at its last slash: /data/run/page1.htm becomes the folder /data/run/ and the
// title page1.htm.
void EngineClass::SetLocalFileName(const QString& value)
{
    const qsizetype slash = value.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        // The folder of an earlier name must go, or LocalFileName would put it before the new
        // title.
        m_LocalFileFolder.clear();
        m_LocalFileTitle = value;
        return;
    }
    // The folder of the name set last on this thread: a run's searches
    // are given their names one after the other.
    thread_local QString lastFolder;
    const QStringView folder = QStringView(value).left(slash + 1);
    // The folder is compared as a view, without a copy, and a new text is made only when it
    // differs. QString shares its data on assignment, so jobs named one after another in the same
    // folder hold a single folder text between them.
    if (lastFolder != folder)
        lastFolder = folder.toString();
    m_LocalFileFolder = lastFolder;
    m_LocalFileTitle = value.mid(slash + 1);
}

QString EngineClass::IDString() const
{
    return GlobalModule::CreateEngineIDString(m_ID);
}

QString EngineClass::Description() const
{
    // Made when asked (a few times a search), not kept: a run holds every
    // search until its reports are written. Made in one buffer of its full
    // size.
    const auto join = [](std::initializer_list<QStringView> parts) {
        // The parts are views into the members and literals, which is enough because the text is
        // copied out before join returns.
        qsizetype size = 0;
        for (const QStringView part : parts)
            size += part.size();
        QString text;
        text.reserve(size);
        for (const QStringView part : parts)
            text.append(part);
        return text;
    };
    // With the name Kestrel, the keyword shoes and the URL example.com the result is Kestrel
    // (shoes, example.com). A missing keyword or URL drops out with its comma, and without both
    // the name stands alone, with no brackets.
    if (!m_Keyword.isEmpty() && m_Url.isEmpty())
        return join({m_EngineName, u" (", m_Keyword, u")"});
    if (!m_Keyword.isEmpty())
        return join({m_EngineName, u" (", m_Keyword, u", ", m_Url, u")"});
    if (!m_Url.isEmpty())
        return join({m_EngineName, u" (", m_Url, u")"});
    return m_EngineName;
}

QString EngineClass::AcceptLanguage() const
{
    // A language set for the job goes before the one derived from its region.
    if (m_steps && !m_steps->AcceptLanguage.isEmpty())
        return m_steps->AcceptLanguage;
    // An empty region is none of the table's.
    if (Region().isEmpty())
        return QStringLiteral("en");
    struct RegionLanguage {
        QLatin1StringView region;
        QLatin1StringView language;
    };
    // The lengths of the names are counted when the program is built.
    static constexpr RegionLanguage table[] = {
        {QLatin1StringView("AUSTRALIA"), QLatin1StringView("en-AU")},
        {QLatin1StringView("CANADA"), QLatin1StringView("en-CA")},
        {QLatin1StringView("CHINA"), QLatin1StringView("zh")},
        {QLatin1StringView("DENMARK"), QLatin1StringView("da")},
        {QLatin1StringView("FRANCE"), QLatin1StringView("fr")},
        {QLatin1StringView("GERMANY"), QLatin1StringView("de")},
        {QLatin1StringView("ITALY"), QLatin1StringView("it")},
        {QLatin1StringView("JAPAN"), QLatin1StringView("ja")},
        {QLatin1StringView("NETHERLANDS"), QLatin1StringView("nl")},
        {QLatin1StringView("NEW ZEALAND"), QLatin1StringView("en-NZ")},
        {QLatin1StringView("NORWAY"), QLatin1StringView("no")},
        {QLatin1StringView("RUSSIA"), QLatin1StringView("ru")},
        {QLatin1StringView("SWEDEN"), QLatin1StringView("sv")},
        {QLatin1StringView("SPAIN/LATIN AMERICA"), QLatin1StringView("es")},
    };
    // The table is in upper case and is compared by whole names, so Canada finds CANADA and gives
    // en-CA, while a region that is not listed falls through to en.
    const QString region = CommonModule::ToUpperCase(Region());
    for (const RegionLanguage& entry : table) {
        if (region == entry.region)
            return QString(entry.language);
    }
    return QStringLiteral("en");
}

// The jar is made on the first request and stays the same one afterwards. Ownership is shared: a
// caller that keeps the pointer keeps the jar alive even after the job is gone.
std::shared_ptr<CCookies> EngineClass::Cookies()
{
    if (!m_Cookies)
        m_Cookies = std::make_shared<CCookies>();
    return m_Cookies;
}

// The first call makes an empty history. The reference points into an object the job holds, so it
// must not be kept beyond it.
CCollectionEx& EngineClass::RedirectedUrlHistory()
{
    if (!m_RedirectedUrlHistory)
        m_RedirectedUrlHistory = std::make_shared<CCollectionEx>();
    return *m_RedirectedUrlHistory;
}

// A field is carried over only if it has a line here. Engine name, keyword, serial number, local
// file name, cookie jar and redirect history have none, so the target keeps its own; a new field
// that belongs to the running state needs its own line.
void EngineClass::CopyObject(const EngineClass& Source)
{
    // The getter gives the language in effect, not just one that was set: a source with the region
    // Canada and no language of its own passes on en-CA.
    SetAcceptLanguage(Source.AcceptLanguage());
    SetAllRecordsDownloaded(Source.AllRecordsDownloaded());
    SetBackupReferrer(Source.BackupReferrer());
    SetBNullResponsePage(Source.bNullResponsePage());
    SetBytesReceived(Source.BytesReceived());
    SetCancelAfterConnectionClosedErrors(Source.CancelAfterConnectionClosedErrors());
    SetCodePage(Source.CodePage());
    SetCountingDownSeconds(Source.CountingDownSeconds());
    SetCriticExcludeEntirePage(Source.CriticExcludeEntirePage());
    SetCriticExcludePageRecord(Source.CriticExcludePageRecord());
    SetCriticExcludeRecord(Source.CriticExcludeRecord());
    SetCriticIncludeFromHereOn(Source.CriticIncludeFromHereOn());
    SetCriticIncludeRecords(Source.CriticIncludeRecords());
    SetCriticSkippedRecords(Source.CriticSkippedRecords());
    SetDelayAfterConnectionClosedErrors(Source.DelayAfterConnectionClosedErrors());
    SetDelayBetweenMaxPages(Source.DelayBetweenMaxPages());
    SetDisablePostMethod(Source.DisablePostMethod());
    SetDomainSearchMatchCount(Source.DomainSearchMatchCount());
    SetDownloadingIncludeFiles(Source.DownloadingIncludeFiles());
    SetDownloadingLinkedFiles(Source.DownloadingLinkedFiles());
    SetEndOfPageString(Source.EndOfPageString());
    SetFailString(Source.FailString());
    SetHomePageAffiliateLink(Source.HomePageAffiliateLink());
    SetHonorCookie(Source.HonorCookie());
    SetHttpVersion(Source.HttpVersion());
    SetIncludeFileIndex(Source.IncludeFileIndex());
    SetIncludeFilePrefix(Source.IncludeFilePrefix());
    SetIncludeFiles(Source.IncludeFiles());
    SetIncludeFileSuffix(Source.IncludeFileSuffix());
    SetIncludeReferrerOnParsePattern(Source.IncludeReferrerOnParsePattern());
    SetIURLRedirect(Source.iURLRedirect());
    SetLastFailedRunAt(Source.LastFailedRunAt());
    SetLastURLUsed(Source.LastURLUsed());
    SetLinkedFileDefaultExpiration(Source.LinkedFileDefaultExpiration());
    SetLinkedFileFilters(Source.LinkedFileFilters());
    SetLinkedFilesDownloadPercent(Source.LinkedFilesDownloadPercent());
    SetLinkedFileTags(Source.LinkedFileTags());
    SetLinkedFileTypesToScan(Source.LinkedFileTypesToScan());
    SetListboxIndex(Source.ListboxIndex());
    SetCountingDownSeconds(Source.CountingDownSeconds()); // the same value under its field name
    SetMainPage(Source.MainPage());
    SetMaxConnectionClosedErrors(Source.MaxConnectionClosedErrors());
    SetMaxNumberOfPages(Source.MaxNumberOfPages());
    SetNCurrPage(Source.nCurrPage());
    SetNextPage(Source.NextPage());
    SetNextPageExtractCode(Source.NextPageExtractCode());
    SetNextPagePattern(Source.NextPagePattern());
    SetNoSimulSearches(Source.NoSimulSearches());
    SetNumMatches(Source.NumMatches());
    SetOriginalNextPageExtractCode(Source.OriginalNextPageExtractCode());
    SetPageCountExcludeFilter(Source.PageCountExcludeFilter());
    SetPageCountName(Source.PageCountName());
    SetParseForCookie(Source.ParseForCookie());
    SetParsePattern(Source.ParsePattern());
    SetPatternRequestMethod(Source.PatternRequestMethod());
    SetPatternRetries(Source.PatternRetries());
    SetPatternRunInProgress(Source.PatternRunInProgress());
    SetRecordsReturnedAtATime(Source.RecordsReturnedAtATime());
    SetRecordsReturnedSoFar(Source.RecordsReturnedSoFar());
    SetRedirectionURL(Source.RedirectionURL());
    SetReferer(Source.Referer());
    SetRegion(Source.Region());
    SetRequestMethod(Source.RequestMethod());
    SetRequestReferrer(Source.RequestReferrer());
    SetResponseCode(Source.ResponseCode());
    SetReSubmitURL(Source.ReSubmitURL());
    SetReturnedExtractCode(Source.ReturnedExtractCode());
    SetSearchTimeout(Source.SearchTimeout());
    SetSearchURL(Source.SearchURL());
    SetServersBusy(Source.ServersBusy());
    SetSoapRequestEnvelope(Source.SoapRequestEnvelope());
    SetSocket(Source.Socket());
    SetStartAtAdjust(Source.StartAtAdjust());
    SetStatus(Source.status());
    SetStripBlock(Source.StripBlock());
    SetStripString(Source.StripString());
    SetSubmitURL(Source.SubmitURL());
    SetSUserAgentID(Source.sUserAgentID());
    SetTimesTriedToRun(Source.TimesTriedToRun());
    SetTotalBytes(Source.TotalBytes());
    // The URL is copied while name and keyword are not, so the target's Description joins its own
    // name and keyword with the source's URL.
    SetUrl(Source.Url());
    SetURLStartChar(Source.URLStartChar());
    SetURLStartString(Source.URLStartString());
    SetURLUniqueString(Source.URLUniqueString());
    SetUseOldPattern(Source.UseOldPattern());
    SetUseSubmitterAgentText(Source.UseSubmitterAgentText());
}

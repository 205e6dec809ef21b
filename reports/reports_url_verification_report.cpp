/*
 * Builds the URL submission report in two stages. BuildVerificationData turns the run's searches
 * into per-engine lists of ready HTML strings; RepeatBlock, ReplaceTag and IfCondition then feed
 * those lists to the template walk. For a searched URL it combines the last submission date,
 * whether this run found the page, and the stored first and last found dates, and derives a
 * recommendation from them. The build also writes dates and submit marks into the URL-found store
 * and saves it, so it is more than a read of existing data.
 */
#include "reports/reports_url_verification_report.h"

#include "engines/query_url.h"
#include "core/case_fold.h"
#include "core/common_module.h"
#include "core/data_store.h"
#include "engines/engine_class.h"
#include "engines/root_domain.h"
#include "engines/url_helpers.h"
#include "missions/ireport_settings.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "reports/more_report_writers.h"
#include "reports/ranking_report_texts.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_url_match.h"
#include "reports/reports_url_matches.h"
#include "reports/url_found_store.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/url_checks.h"

#include <QSet>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Map keys and compared engine names both pass through here, which makes the lookups ignore letter
// case. A key inserted without folding might not be found again.
QString Fold(const QString& text)
{
    return CaseFold::ToUpper(text);
}

QString Key(const QString& engine)
{
    return CommonProcs::EngineKey(engine);
}

// The value's name is the engine key with the suffix attached directly: key "abc" and "SubmitVia"
// ask for "abcSubmitVia".
QString EngineValue(const QString& key, const QString& name)
{
    return URLModule::CachedEngineText(key, key + name, QString());
}

QString RemoveQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QString ShortDate(const QDate& day)
{
    return Compat::FormatDate(OleDate::FromDateAndTime(day), QStringLiteral("Short Date"));
}

// "<A HREF=\"" address "\">" text "</A>" with the address filtered and the text escaped.
QString Link(const QString& address, const QString& text)
{
    return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(address) + QStringLiteral("\">") +
           ReportEscaping::HtmlText(text) + QStringLiteral("</A>");
}

// The link of a page as a search holds it: its text the URL, its address the
// URL without quotes and with "http://" when it has no scheme.
QString PageLink(const QString& url)
{
    return Link(GlobalModule::AddHttpPrefix(RemoveQuotes(url)), url);
}

// An empty record name gives an invalid date without reading the store, so callers can pass an
// absent old name and just test isValid().
QDate HistoryDate(CDataStore& store, const QString& record, const QString& field)
{
    if (record.isEmpty())
        return {};
    return UrlFoundStore::ReadDate(store.GetValue(record, field, QStringLiteral("0")));
}

QStringList Lines(const QString& text)
{
    QStringList lines = text.split(CrLf);
    // Splitting an empty string yields one empty line; clearing it makes empty text mean no lines.
    // Blank lines inside or at the end of other text are kept, so "a" followed by a line break
    // gives "a" and "".
    if (text.isEmpty())
        lines.clear();
    return lines;
}

// The 1-based place of the name in a list searched as text, letter case
// ignored (0 when absent or empty).
qint32 PlaceIn(const QString& list, const QString& name)
{
    if (name.isEmpty())
        return 0;
    // A substring search, so the result is a character position and not an entry number: "b" in
    // "a,b" gives 3. The code below only tests whether it is zero.
    return static_cast<qint32>(list.indexOf(name, 0, Qt::CaseInsensitive) + 1);
}

} // namespace

std::unique_ptr<IReportWriter> CreateUrlVerificationReportWriter()
{
    return std::make_unique<CReportsUrlVerificationReport>();
}

// The rows of the run that the found test reads, per engine (exactly as
// spelled): the forms of their URLs under which they find a page.
struct CReportsUrlVerificationReport::RowIndex {
    struct Forms {
        QSet<QString> Stripped; // the row's URL without its "http://" prefix, trimmed
        QSet<QString> Bare;     // that without quotes and one trailing "/"
    };
    QHash<QString, Forms> ByEngine;
};

// The three copies of the URL-found store: A is changed and saved, B gives
// the old name's record, C a submitter name's record, both as loaded.
struct CReportsUrlVerificationReport::Stores {
    // Only A is written, so dates set during this run never show up through B or C.
    UrlFoundStore A;
    UrlFoundStore B;
    UrlFoundStore C;
    QString RecordC; // C's record for the search at hand, or ""
};

CReportsUrlVerificationReport::CReportsUrlVerificationReport()
    : RankingReportWriter(QStringLiteral("CReportsUrlVerificationReport"),
                          Text(9320, "URL Submission Verification Report"), 9)
{
}

// Defaulted here, where RowIndex is a complete type, since destroying m_rowIndex needs its
// definition.
CReportsUrlVerificationReport::~CReportsUrlVerificationReport() = default;

bool CReportsUrlVerificationReport::MentionSuppressed() const
{
    // Without report settings nothing is suppressed.
    return m_ReportSettings && m_ReportSettings->SuppressMentionOfSerpcompass();
}

// The pointer leads into m_engines, so take it only once the list is complete;
// BuildVerificationData adds every engine before it handles the first search.
CReportsUrlVerificationReport::Engine* CReportsUrlVerificationReport::FindEngine(const QString& name)
{
    const QString folded = Fold(name);
    for (Engine& engine : m_engines)
        if (Fold(engine.Name) == folded)
            return &engine;
    return nullptr;
}

const CReportsUrlVerificationReport::Engine* CReportsUrlVerificationReport::FindEngine(const QString& name) const
{
    return const_cast<CReportsUrlVerificationReport*>(this)->FindEngine(name);
}

QList<CReportsUrlVerificationReport::UrlEntry> CReportsUrlVerificationReport::EntriesOf(const QString& engine) const
{
    const Engine* found = FindEngine(engine);
    return found ? found->Entries : QList<UrlEntry>();
}

// Gives nullptr both for an unknown engine and for one without a note; IfCondition treats the two
// alike.
const CReportsUrlVerificationReport::EngineNote* CReportsUrlVerificationReport::NoteOf(const QString& engine) const
{
    const Engine* found = FindEngine(engine);
    return found ? found->Note.get() : nullptr;
}

// Builds its map from the mission on the first call and answers from it afterwards. An engine
// without an old name gives an empty string, which the callers take as "no old record".
QString CReportsUrlVerificationReport::GetOldEngineName(const QString& sEngine)
{
    if (!m_oldNamesBuilt) {
        m_oldNamesBuilt = true;
        const MissionDataType& mission = Mission();
        for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
            // The two lists run in parallel by index; value(i) gives an empty string where the
            // list of old names is shorter. For an engine picked twice the first non-empty old
            // name stays.
            const QString old = mission.OldEngineName.value(i).trimmed();
            if (!old.isEmpty() && !m_oldNames.contains(Fold(mission.PickedEngines.at(i))))
                m_oldNames.insert(Fold(mission.PickedEngines.at(i)), old);
        }
    }
    return m_oldNames.value(Fold(sEngine));
}

// Loaded on first need, as only searches without a date elsewhere get this far. The report keeps
// ownership of the store.
CDataStore* CReportsUrlVerificationReport::GuidedStore()
{
    if (!m_guidedStore) {
        m_guidedStore = std::make_unique<CDataStore>();
        m_guidedStore->SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("scdata40.dat")));
        m_guidedStore->Load(true);
    }
    return m_guidedStore.get();
}

// Tries the engine's own history record, then the old name, the new names, the submitter names and
// last the guided submissions. Once a date is known, only the submitter names can still change it,
// and only to a later one. The place in the submitter list is worked out separately, with or
// without a date.
CReportsUrlVerificationReport::SubmitDate CReportsUrlVerificationReport::GetLastSubmitDate(const QString& sEngine,
                                                                                           const QString& sUrl)
{
    SubmitDate result;
    CDataStore& history = GlobalModule::SubmissionHistory();
    ConfigStore& submission = GlobalModule::SubmitterConfig();
    const QString oldName = GetOldEngineName(sEngine);
    const QString key = Key(sEngine);
    const QStringList submitterNames = Lines(EngineValue(key, QStringLiteral("SubmitterName")));

    // BuildVerificationData empties this map, so the first call after it reads the list again.
    if (m_guidedNames.isEmpty()) {
        const QString list = submission.Get(QStringLiteral("GuidedSubmissionList"), QString()).toString();
        for (const QString& entry : list.split(QLatin1Char(','))) {
            // An empty entry ends the list: "A=x,,B=y" registers only A here, while the address
            // map in BuildVerificationData skips the gap and takes both.
            if (entry.isEmpty())
                break;
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            m_guidedNames.insert(Fold(Key(name)), name);
        }
    }

    const QString unquoted = RemoveQuotes(sUrl);
    const QString formA = GlobalModule::AddHttpPrefix(unquoted);
    const QString formB = formA + QLatin1Char('/');
    const qsizetype www = sUrl.indexOf(QLatin1String("WWW."), 0, Qt::CaseInsensitive);
    const QString toggled = www >= 0 ? sUrl.mid(www + 4) : QStringLiteral("www.") + sUrl;
    const QString formC = GlobalModule::AddHttpPrefix(toggled);
    const QString formD = formC + QLatin1Char('/');
    const auto chain = [&](const QString& record, bool oldNameRecord) -> QDate {
        if (record.isEmpty())
            return {};
        for (const QString& field :
             {formA, oldNameRecord ? unquoted + QLatin1Char('/') : formB, formC, formD}) {
            const QDate day = HistoryDate(history, record, field);
            if (day.isValid())
                return day;
        }
        return {};
    };

    QDate best = chain(sEngine, false);
    if (!best.isValid())
        best = chain(oldName, true);
    const QStringList newNames = Lines(submission.Get(key + QStringLiteral("NewEngineName"), QString()).toString());
    for (const QString& name : newNames) {
        if (best.isValid())
            break;
        best = chain(name, false);
    }
    for (const QString& name : submitterNames) {
        const QDate day = chain(name, false);
        if (day.isValid()) {
            // The first submitter name with a date settles the matter, even if its date loses.
            // With 3 May already known, a submitter date of 1 May changes nothing and the
            // remaining names are not read.
            if (!best.isValid() || day > best)
                best = day;
            break;
        }
    }
    if (!best.isValid()) {
        bool lookInGuidedStore = true;
        QString record = m_guidedNames.value(Fold(key));
        // BadRecord() and BadField() report on the most recent find, so each test has to come
        // before another lookup on this store.
        history.FindRecord(record);
        if (record.isEmpty() || history.BadRecord()) {
            record = sEngine;
            history.FindRecord(record);
        }
        if (!history.BadRecord()) {
            QString f = formA;
            if (f.indexOf(QLatin1Char('/'), 8) < 0)
                f += QLatin1Char('/');
            for (const QString& field : {f + QStringLiteral("\\LastSubmitDate"), f + QStringLiteral("/\\LastSubmitDate")}) {
                history.FindField(field);
                if (!history.BadField()) {
                    best = UrlFoundStore::ReadDate(history.FieldValue());
                    // An existing field ends the search even if its content gives no valid date;
                    // the guided store is for pages that have no such field.
                    lookInGuidedStore = false;
                    break;
                }
            }
        }
        if (lookInGuidedStore) {
            CDataStore& guided = *GuidedStore();
            // The record is named after the root domain, so pages of one domain share their guided
            // submission dates.
            const QString recordName =
                QStringLiteral("GuidedSubmissions") + RemoveQuotes(MissionModule::GetRootDomain(sUrl));
            best = HistoryDate(guided, recordName,
                               m_guidedNames.value(Fold(sEngine)) + QStringLiteral("LastSubmitDate"));
            if (!best.isValid())
                best = HistoryDate(guided, recordName, sEngine + QStringLiteral("LastSubmitDate"));
        }
    }

    const QString submitterList = GlobalModule::GetSubmitterEngineList();
    qint32 position = PlaceIn(submitterList, sEngine);
    if (position == 0)
        position = PlaceIn(submitterList, oldName);
    // Further names are tried only while no place is known, and an empty name ends either loop.
    for (const QString& name : newNames) {
        if (position != 0 || name.isEmpty())
            break;
        position = PlaceIn(submitterList, name);
    }
    for (const QString& name : submitterNames) {
        if (position != 0 || name.isEmpty())
            break;
        position = PlaceIn(submitterList, name);
    }
    // Kept even when a date was found, because RecommendationFor uses it to choose between waiting
    // and submitting.
    result.SubmitterPosition = position;
    if (best.isValid()) {
        result.Submitted = true;
        result.Date = best;
        result.Text = ShortDate(best);
    } else {
        result.Text = position > 0 ? Text(9455, "Not Submitted") : Text(9456, "Unknown");
    }
    return result;
}

void CReportsUrlVerificationReport::BuildRowIndex()
{
    // Created even when there are no results, because FoundInRun dereferences it without a test.
    m_rowIndex = std::make_unique<RowIndex>();
    if (!m_ReportResults)
        return;
    const bool hideSponsored = Mission().IncludeSponsoredOption == 2;
    for (const std::shared_ptr<CReportsResult>& row : *m_ReportResults) {
        // With this option a URL listed only in sponsored rows does not enter the index and cannot
        // be found through it.
        if (hideSponsored && row->IsSponsoredListing())
            continue;
        const QString stripped = URLModule::StripHttpPrefix(row->Url());
        QString bare = RemoveQuotes(stripped.trimmed());
        // Only one slash is cut: "a.com/" gives "a.com", but "a.com//" gives "a.com/".
        if (bare.endsWith(QLatin1Char('/')))
            bare.chop(1);
        RowIndex::Forms& forms = m_rowIndex->ByEngine[row->Engine()];
        forms.Stripped.insert(stripped);
        forms.Bare.insert(bare);
    }
}

// A domain search is decided by its match count alone. Other searches count as found on the first
// hit, either in the URL matches or in the index of result rows. BuildRowIndex must have run
// before.
bool CReportsUrlVerificationReport::FoundInRun(EngineClass& search, const QString& name, const QString& oldName)
{
    if (search.IsDomainSearch())
        return search.DomainSearchMatchCount() > 0;
    const QString url = search.Url();
    if (m_UrlMatches) {
        for (const std::shared_ptr<CReportsUrlMatch>& match : *m_UrlMatches) {
            // A failed URL search leaves a match that only carries its error
            // text: it found nothing.
            if (match->StatusCode() == QLatin1String("ERROR"))
                continue;
            // Spelling must agree exactly, letter case included, unlike in
            // CReportsUrlMatches::LookupMatch.
            if ((match->Engine() == name || (!oldName.isEmpty() && match->Engine() == oldName)) &&
                match->SpecifiedUrl() == url)
                return true;
        }
    }
    const QString u = RemoveQuotes(url.trimmed());
    for (const QString& engine : {name, oldName}) {
        const auto it = m_rowIndex->ByEngine.constFind(engine);
        if (engine.isEmpty() || it == m_rowIndex->ByEngine.constEnd())
            continue;
        if (it->Bare.contains(u) || it->Stripped.contains(url) || it->Stripped.contains(url + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Returns finished HTML and may also set a submit mark in the store, so it has to run before the
// store is saved.
QString CReportsUrlVerificationReport::RecommendationFor(const QString& name, const QString& key, bool found,
                                                         const SubmitDate& submitted, qint64 days,
                                                         UrlFoundStore& store, const QString& url)
{
    if (found)
        return ReportEscaping::HtmlText(Text(9452, "No Action Needed"));
    // Rounded to whole days, so "7.5" allows 8. Text that is no number gives 0, and then a
    // submission made yesterday is already overdue.
    const qint64 allowed = std::llround(
        GlobalModule::SubmitterConfig().Get(key + QStringLiteral("TimeToAllowDays"), QStringLiteral("14")).toDouble());
    const QString via = EngineValue(key, QStringLiteral("SubmitVia")).trimmed();
    QString base;
    if (via.isEmpty()) {
        base = ReportEscaping::HtmlText(Text(9451, "Submit"));
    } else {
        // The address map has folded names as keys. Without an address the submission route is
        // shown as plain text.
        const QString link = MentionSuppressed() ? QString() : m_guidedAddress.value(Fold(name));
        // The text is escaped before "%1" is filled in, because the inserted part is already HTML
        // and escaping it afterwards would show its tags as text.
        base = ReportEscaping::HtmlText(Text(9450, "Submit %1"))
                   .replace(QStringLiteral("%1"), link.isEmpty() ? ReportEscaping::HtmlText(via) : Link(link, via));
    }
    // The limit itself still counts as waiting: with 14 days allowed, day 14 is in time and day 15
    // is marked for resubmission. A page never submitted is marked at once.
    if (!submitted.Submitted || days > allowed) {
        store.SetSubmitMark(name, url);
        if (!submitted.Submitted)
            return base;
        return ReportEscaping::HtmlText((Text(9453, "Resubmit") + QLatin1Char(' ') + via).trimmed());
    }
    // Submitted and still in time: an engine absent from the submitter list gets the submit text,
    // but no mark.
    return submitted.SubmitterPosition > 0 ? ReportEscaping::HtmlText(Text(9454, "Wait")) : base;
}

// Adds at most one full entry for the search's own URL, and on the way fills the engine's note the
// first time it applies. Searches for engines that were not picked, and domain link or site
// searches, leave no trace.
void CReportsUrlVerificationReport::HandleSearch(EngineClass& search, Stores& stores)
{
    const QString name = search.EngineName();
    Engine* engine = FindEngine(name);
    if (!engine || search.IsDomainLinkSearch() || search.IsDomainSiteSearch())
        return;
    const MissionDataType& mission = Mission();
    const QString key = Key(name);

    const QString anyText = URLModule::AnyPageSearchNotSupported(key);
    // Must come before the URL message below. This step only fills an engine that has no note yet,
    // so a note created there first would keep the any-page message out.
    if (mission.SearchURLsCheck2 == 1 && !anyText.isEmpty() && !engine->Note) {
        engine->Note = std::make_unique<EngineNote>();
        engine->Note->HasDomain = true;
        engine->Note->DomainUrl = PageLink(mission.DomainName);
        engine->Note->DomainSubmissionDate = ReportEscaping::HtmlText(SubmissionDateText(name, mission.DomainName));
        engine->Note->HasAnyPageMessage = true;
        engine->Note->AnyPageMessage = ReportEscaping::SanitizeListingHtml(anyText);
    }
    const QString urlText = EngineValue(key, QStringLiteral("URLSearchNotSupported20"));
    if (mission.SearchURLsCheck == 1 && !urlText.isEmpty()) {
        if (!engine->Note)
            engine->Note = std::make_unique<EngineNote>();
        // The flag also makes this a one-time step; without it each further search of the engine
        // would append the mission's URLs again.
        if (!engine->Note->HasUrlMessage) {
            engine->Note->HasUrlMessage = true;
            engine->Note->UrlMessage = ReportEscaping::SanitizeListingHtml(urlText);
            // A blank line ends the list. These entries carry only the URL and its submission
            // date; the columns for found dates, status and recommendation stay empty.
            for (const QString& line : Lines(mission.SearchURLs)) {
                if (line.isEmpty())
                    break;
                UrlEntry entry;
                entry.Url = PageLink(line);
                entry.SubmissionDate = ReportEscaping::HtmlText(SubmissionDateText(name, line));
                engine->Entries.append(entry);
            }
        }
    }
    const QString url = search.Url();
    // Tested only now, so that a search without a URL can still give its engine a note.
    if (url.isEmpty())
        return;

    UrlEntry entry;
    entry.Full = true;
    const QString oldName = GetOldEngineName(name);
    entry.Url = PageLink(url);
    const SubmitDate submitted = GetLastSubmitDate(name, url);
    entry.SubmissionDate = ReportEscaping::HtmlText(submitted.Text);
    // The 0 for a page without a submission date is never compared, as RecommendationFor tests
    // Submitted first.
    const qint64 days = submitted.Submitted ? submitted.Date.daysTo(m_today) : 0;
    // The waiting text is looked up under the submitter name's key, whereas RecommendationFor
    // reads the number of days under the engine's own key.
    const QString submitterKey = Key(GlobalModule::GetSubmitterName(key));
    // The fallback is an HTML entity, which plain escaping would turn into visible text.
    entry.TimeToAllow = ReportEscaping::SanitizeListingHtml(
        GlobalModule::SubmitterConfig()
            .Get(submitterKey + QStringLiteral("TimeToAllowText"), QStringLiteral("&nbsp;"))
            .toString());

    // The records: A's of the engine (added when missing), B's of the old
    // name, C's of the first submitter name that has one.
    if (!stores.A.HasEngine(name))
        stores.A.Store().AddRecord(name);
    // The stores outlive a single search; without the reset, the record of an earlier engine could
    // supply dates for this one.
    stores.RecordC.clear();
    for (const QString& submitter : Lines(EngineValue(key, QStringLiteral("SubmitterName")))) {
        if (stores.C.HasEngine(submitter)) {
            stores.RecordC = submitter;
            break;
        }
    }
    // Takes the first valid date in the order A, B, C, not the earliest of the three.
    const auto firstDate = [&](const QString& field) -> QDate {
        QDate day = stores.A.DateOf(name, field);
        if (!day.isValid() && !oldName.isEmpty())
            day = stores.B.DateOf(oldName, field);
        if (!day.isValid() && !stores.RecordC.isEmpty())
            day = stores.C.DateOf(stores.RecordC, field);
        return day;
    };

    const bool found = FoundInRun(search, name, oldName);
    const QString notFound = Text(9448, "Not Found");
    QDate first = firstDate(UrlFoundStore::FirstFoundField(url));
    // A page with only a last-found date shows that date as its first one too, and no first date
    // is stored for it.
    if (!first.isValid())
        first = firstDate(UrlFoundStore::LastFoundField(url));
    if (first.isValid()) {
        entry.FirstDateFound = ShortDate(first);
    } else if (found) {
        // Reached only when no store knows any date for the page. A first date that comes from B
        // or C is displayed but not copied into A.
        stores.A.SetDate(name, UrlFoundStore::FirstFoundField(url), m_today);
        entry.FirstDateFound = ShortDate(m_today);
    } else {
        entry.FirstDateFound = notFound;
    }
    // Needed only when the page was not found; a find replaces it with today in both the store and
    // the report.
    const QDate last = firstDate(UrlFoundStore::LastFoundField(url));
    if (found) {
        stores.A.SetDate(name, UrlFoundStore::LastFoundField(url), m_today);
        entry.LastDateFound = ShortDate(m_today);
    } else {
        entry.LastDateFound = last.isValid() ? ShortDate(last) : notFound;
    }
    // The entry's fields reach the template through SetHtml, so every one of them must be HTML by
    // the time it is appended.
    entry.FirstDateFound = ReportEscaping::HtmlText(entry.FirstDateFound);
    entry.LastDateFound = ReportEscaping::HtmlText(entry.LastDateFound);
    entry.LastStatus = ReportEscaping::HtmlText(found ? Text(9449, "Found") : notFound);
    entry.Recommendation = RecommendationFor(name, key, found, submitted, days, stores.A, url);
    engine->Entries.append(entry);
}

// The clearing allows a repeated build. Guided addresses, engine lists and row index must all be
// ready before the first HandleSearch, which relies on them.
void CReportsUrlVerificationReport::BuildVerificationData()
{
    m_engines.clear();
    m_guidedAddress.clear();
    m_guidedNames.clear();
    // Read once, so that stored dates and day counts agree even if the build runs past midnight.
    m_today = Clock::Instance().Now().date();
    const MissionDataType& mission = Mission();

    if (!MentionSuppressed()) {
        const QString list =
            GlobalModule::SubmitterConfig().Get(QStringLiteral("GuidedSubmissionList"), QString()).toString();
        for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            // Entries without a name or without "=" are skipped. Only the first "=" separates, so
            // "Foo=page?id=7" gives the address "page?id=7".
            if (equals > 0)
                m_guidedAddress.insert(Fold(entry.left(equals)), entry.mid(equals + 1));
        }
    }
    for (const QString& picked : mission.PickedEngines) {
        const QString name = picked.trimmed();
        if (FindEngine(name))
            continue; // one list per engine
        Engine engine;
        engine.Name = name;
        m_engines.push_back(std::move(engine));
    }
    BuildRowIndex();

    Stores stores;
    stores.A.Load();
    stores.B.Load();
    stores.C.Load();
    if (m_ReportSearchList) {
        const qint32 count = m_ReportSearchList->Count();
        // Item() counts from 1.
        for (qint32 i = 1; i <= count; ++i)
            HandleSearch(*m_ReportSearchList->Item(i), stores);
    }
    // Saved once, after all searches have set their dates and submit marks in A.
    stores.A.Save(false, false);
}

void CReportsUrlVerificationReport::PushEngineRow(ReportRow& row, const Engine& engine) const
{
    row.Set(QStringLiteral("EngineName"), engine.Name);
    // Must keep the same form as the option values written for JUMPLIST, so that a jump entry and
    // its engine carry the same name.
    row.Set(QStringLiteral("EngineBookmark"), QStringLiteral("KEY") + Key(engine.Name));
    if (const EngineNote* note = engine.Note.get()) {
        // The note's texts were made into HTML when it was filled, hence SetHtml; Set is for plain
        // values such as the engine name.
        row.SetHtml(QStringLiteral("DomainUrl"), note->DomainUrl);
        row.SetHtml(QStringLiteral("DomainSubmissionDate"), note->DomainSubmissionDate);
        row.SetHtml(QStringLiteral("UrlAnyPageSearchNotSupportedMessage"), note->AnyPageMessage);
        row.SetHtml(QStringLiteral("UrlSearchNotSupportedMessage"), note->UrlMessage);
    }
}

// Returns true for a block name it knows, even if no row is written, and false for any other name.
// A cancel request ends the rows early but still counts as handled.
bool CReportsUrlVerificationReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name == QLatin1String("ENGINES") || name == QLatin1String("ENGINEJUMPLIST")) {
        for (const Engine& engine : m_engines) {
            if (CancelRequested())
                break;
            ReportRow row;
            PushEngineRow(row, engine);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    if (name == QLatin1String("URLS")) {
        // The engine comes from the surrounding row, so this block has to stand inside one that
        // sets EngineName.
        const Engine* engine = FindEngine(RowText(QStringLiteral("EngineName")));
        if (!engine)
            return true;
        qint32 n = 0;
        for (const UrlEntry& entry : engine->Entries) {
            if (CancelRequested())
                break;
            ++n;
            // With an any-page note the numbering starts at 2: two entries get 2 and 3 instead of
            // 1 and 2.
            if (n == 1 && engine->Note && engine->Note->HasAnyPageMessage)
                n = 2;
            ReportRow row;
            // Set again on the inner row, so that tags and conditions inside the block can tell
            // which engine they belong to.
            row.Set(QStringLiteral("EngineName"), engine->Name);
            if (engine->Note)
                row.SetHtml(QStringLiteral("UrlSearchNotSupportedMessage"), engine->Note->UrlMessage);
            row.Set(QStringLiteral("ItemValue"), n);
            row.SetHtml(QStringLiteral("Url"), entry.Url);
            row.SetHtml(QStringLiteral("SubmissionDate"), entry.SubmissionDate);
            row.SetHtml(QStringLiteral("TimeToAllow"), entry.TimeToAllow);
            row.SetHtml(QStringLiteral("FirstDateFound"), entry.FirstDateFound);
            row.SetHtml(QStringLiteral("LastDateFound"), entry.LastDateFound);
            row.SetHtml(QStringLiteral("LastStatus"), entry.LastStatus);
            row.SetHtml(QStringLiteral("Recommendation"), entry.Recommendation);
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    return false;
}

// The value handed back is HTML. False means that the tag is not one of this report's own and
// leaves value untouched.
bool CReportsUrlVerificationReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out,
                                               QString& value)
{
    (void)node;
    if (name == QLatin1String("REPORTNAME")) {
        value = ReportEscaping::HtmlText(ReportNameText());
    } else if (name == QLatin1String("ENGINELINK")) {
        value = RankingReportTexts::EngineLink(FieldText(QStringLiteral("EngineName")));
    } else if (name == QLatin1String("URLNOTFOUNDMESSAGE")) {
        value = MentionSuppressed() ? QString()
                                    : ReportEscaping::SanitizeListingHtml(
                                          GlobalModule::EngineConfig().Get(QStringLiteral("URLNOTFOUNDMSG"), QString())
                                              .toString());
    } else if (name == QLatin1String("ENGINEBULLETIN")) {
        value = RankingReportTexts::EngineBulletin(FieldText(QStringLiteral("EngineName")), MentionSuppressed());
    } else if (name == QLatin1String("DISABLEDMESSAGE")) {
        value = RankingReportTexts::DisabledNotice(FieldText(QStringLiteral("EngineName")));
    } else if (name == QLatin1String("JUMPLIST")) {
        value.clear();
        // The options go straight to the output and the tag's value stays empty; without an output
        // nothing is written.
        if (out) {
            for (const QString& engine : Mission().PickedEngines) {
                if (RankingReportTexts::IsDisabled(engine))
                    continue;
                out->Write(QStringLiteral("<option value=\"KEY") + ReportEscaping::HtmlAttribute(Key(engine)) +
                           QStringLiteral("\">") + ReportEscaping::HtmlText(engine) + QStringLiteral("</option>"));
            }
        }
    } else {
        return false;
    }
    return true;
}

// Returns whether the condition is known; the outcome goes into holds, which an unknown condition
// leaves unchanged.
bool CReportsUrlVerificationReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    const MissionDataType& mission = Mission();
    bool value = false;
    if (condition == QLatin1String("ENGINEDISABLED")) {
        value = RankingReportTexts::IsDisabled(RowText(QStringLiteral("EngineName")));
    } else if (condition == QLatin1String("URLSSEARCHED")) {
        // The first check counts only with a non-empty URL list, while the second is enough by
        // itself.
        value = (!mission.SearchURLs.isEmpty() && mission.SearchURLsCheck == 1) || mission.SearchURLsCheck2 == 1;
    } else if (condition == QLatin1String("URLSEARCHSUPPORTED")) {
        const EngineNote* note = NoteOf(RowText(QStringLiteral("EngineName")));
        // An engine without a note counts as supported, because HandleSearch records a message
        // only for searches an engine lacks.
        value = !(note && note->HasUrlMessage);
    } else if (condition == QLatin1String("URLANYPAGESEARCHSUPPORTED")) {
        const EngineNote* note = NoteOf(RowText(QStringLiteral("EngineName")));
        value = !(note && note->HasAnyPageMessage);
    } else {
        return false;
    }
    // Compared with the node's own test value, so a template can ask for the false case as well as
    // the true one.
    holds = value == TestValueOf(node);
    return true;
}

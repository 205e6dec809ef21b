/*
 * Keeps the guided engines' rows, the entries of the URL combo and, for each URL loaded, one entry
 * of dates and texts per engine. The page's boxes belong to the entry that m_sGuidedURL and
 * m_currentRow point to, so a move to another URL or row first takes the boxes into that entry and
 * only then changes these members. Entries are read from the submission history when their URL is
 * first used and then stay in memory. Edits mark an entry as changed, and SaveGuidedData writes
 * the marked ones back.
 */
#include "submitter/guided_submissions.h"

#include "core/case_fold.h"
#include "core/data_store.h"
#include "missions/report_file_names.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "submitter/guided_engine_list.h"
#include "submitter/guided_rules.h"
#include "submitter/iguided_page.h"

namespace {

const QString GuidedModule = QStringLiteral("frmSubmitter");
const QString GuidedUrlsRecord = QStringLiteral("GuidedURLs");
const QString CrLf = QStringLiteral("\r\n");

// The order is fixed: ReadEntry fetches these by position and SaveGuidedData lines its values up
// with them. The first one also serves as the test for whether an engine has anything stored for a
// URL.
const char* const GuidedFieldNames[] = {"\\LastSubmitDate", "\\FirstSubmitDate", "\\Keywords",
                                        "\\WebSiteTitle",   "\\Description",     "\\Comments"};

bool GuidedHasField(CDataStore& store, const QString& record, const QString& field)
{
    // The record has to be found first, because FindField names no record of its own.
    store.FindRecord(record);
    if (store.BadRecord())
        return false;
    store.FindField(field);
    return !store.BadField();
}

QString GuidedDateField(double date)
{
    // No date is stored as an empty text, which GuidedStoredDate turns back into 0.
    return date == 0 ? QString() : CommonProcs::DateToText(date);
}

double GuidedStoredDate(const QString& text)
{
    return text.isEmpty() ? 0 : CommonProcs::TextToDate(text);
}

// The "www." twin of a mission domain: "www." added or removed after the scheme.
QString GuidedWwwTwin(const QString& domain)
{
    static const QString https = QStringLiteral("https://");
    static const QString www = QStringLiteral("www.");
    if (domain.startsWith(www, Qt::CaseInsensitive))
        return domain.mid(4);
    if (domain.startsWith(https, Qt::CaseInsensitive)) {
        const QString rest = domain.mid(https.size());
        if (rest.startsWith(www, Qt::CaseInsensitive))
            return domain.left(https.size()) + rest.mid(4);
        return domain.left(https.size()) + www + rest;
    }
    return www + domain;
}

} // namespace

GuidedSubmissions::GuidedSubmissions(IGuidedPage& page) : m_page(page) {}

// ---------------------------------------------------------------- lookups

GuidedSubmissions::UrlData* GuidedSubmissions::DataOf(const QString& url)
{
    // The result points into m_colGuidedData itself, so changes made through it reach the
    // collection. Look it up again after a URL has been appended, since that may move the
    // elements.
    for (UrlData& data : m_colGuidedData)
        if (CaseFold::Equal(data.Url, url))
            return &data;
    return nullptr;
}

const GuidedSubmissions::UrlData* GuidedSubmissions::DataOf(const QString& url) const
{
    return const_cast<GuidedSubmissions*>(this)->DataOf(url);
}

GuidedSubmissions::Entry* GuidedSubmissions::Find(UrlData& data, const QString& engine)
{
    for (auto& [name, entry] : data.Engines)
        if (CaseFold::Equal(name, engine))
            return &entry;
    return nullptr;
}

const GuidedSubmissions::Entry* GuidedSubmissions::Find(const UrlData& data, const QString& engine)
{
    return Find(const_cast<UrlData&>(data), engine);
}

const GuidedSubmissions::Entry* GuidedSubmissions::EntryOf(const QString& url, const QString& engine) const
{
    const UrlData* data = DataOf(url);
    return data ? Find(*data, engine) : nullptr;
}

QString GuidedSubmissions::CurrentEngine() const
{
    // Rows count from 1 and 0 means that none is selected, so row 1 is m_rows[0].
    if (m_currentRow < 1 || m_currentRow > m_rows.size())
        return {};
    return m_rows[m_currentRow - 1].Engine;
}

QString GuidedSubmissions::EngineURL(const QString& engine) const
{
    return m_colGuidedEngineURLs.value(CaseFold::ToUpper(engine));
}

GuidedSubmissions::Limits GuidedSubmissions::LimitsOf(const QString& engine) const
{
    return m_colGuidedLimits.value(CaseFold::ToUpper(engine));
}

bool GuidedSubmissions::IsBuiltInEngine(const QString& engine)
{
    return GuidedEngineList::Contains(
        GlobalModule::SubmitterConfig().Get(QStringLiteral("GuidedSubmissionList"), QString()).toString(), engine);
}

// ---------------------------------------------------------------- the guided list

void GuidedSubmissions::LoadGuidedEngines()
{
    TraceScope trace(GuidedModule, QStringLiteral("Sub LoadGuidedEngines"));
    // Set to 0 before the rows go, so that SetCurrentRow(1) below finds no old row and
    // StoreGuidedEdits does not write the boxes into an entry of the new list.
    m_currentRow = 0;
    m_rows.clear();
    const QString builtIn =
        GlobalModule::SubmitterConfig().Get(QStringLiteral("GuidedSubmissionList"), QString()).toString();
    QString own;
    if (CustomEngineConfig::FileExists()) {
        CustomEngineConfig::LoadFresh();
        own = CustomEngineConfig::List();
    }
    // The built-in engines come first. When the user's list repeats one of their names, in
    // whatever letter case, AddGuidedEngine keeps the row and the URL it already has.
    for (const GuidedEngineList::Item& item : GuidedEngineList::Parse(builtIn, own))
        AddGuidedEngine(item.name, item.url);
    // Needs the finished rows, because it makes one entry for each of them.
    LoadGuidedData();
    if (!m_rows.isEmpty())
        SetCurrentRow(1);
    m_page.GuidedListChanged();
}

void GuidedSubmissions::AddGuidedEngine(const QString& name, const QString& url)
{
    const QString engine = name.trimmed();
    if (engine.isEmpty())
        return;
    qsizetype at = 0;
    // Finds the place that keeps the rows sorted without regard to letter case: for "B" among "A"
    // and "C" the loop stops at "C", and the new row goes in at index 1.
    for (; at < m_rows.size(); ++at) {
        const int order = CaseFold::Compare(m_rows[at].Engine, engine);
        if (order == 0)
            break;
        if (order > 0)
            break;
    }
    const bool present = at < m_rows.size() && CaseFold::Equal(m_rows[at].Engine, engine);
    if (!present) {
        m_rows.insert(at, Row{engine, {}});
        // m_currentRow counts from 1 and "at" from 0. With row 2 selected, an insertion at index 1
        // pushes that engine to row 3; with row 1 selected, the same insertion leaves it where it
        // is.
        if (m_currentRow > at)
            ++m_currentRow;
    }
    const QString key = CaseFold::ToUpper(engine);
    if (!m_colGuidedEngineURLs.contains(key))
        m_colGuidedEngineURLs.insert(key, url.trimmed());
    // An engine that arrives while the window is open gets an entry for every
    // URL loaded so far, so what is typed for it is kept and saved.
    if (!present) {
        // An entry that is already there is left alone, since it may hold edits that are not saved
        // yet.
        for (UrlData& data : m_colGuidedData)
            if (!Find(data, engine))
                data.Engines.append({engine, ReadEntry(data.Url, engine)});
        if (!m_colGuidedData.isEmpty())
            UpdateLastSubmittedDate(engine);
    }
    m_page.GuidedListChanged();
}

void GuidedSubmissions::SetCurrentRow(qint32 row)
{
    // Row 0 is accepted and means no selection.
    if (row < 0 || row > m_rows.size())
        return;
    // Has to run before m_currentRow changes, because CurrentEngine decides which entry receives
    // the texts of the boxes.
    StoreGuidedEdits();
    m_currentRow = row;
    m_page.GuidedListChanged();
    mlstGuidedSubmissions_Click();
}

void GuidedSubmissions::UpdateLastSubmittedDate(const QString& engine, const QVariant& date)
{
    // An empty engine name means every row. Without a valid date the cells are filled from the
    // entries loaded for the current URL; with one, the date given is shown and no entry is
    // consulted.
    const UrlData* data = DataOf(m_sGuidedURL);
    for (Row& row : m_rows) {
        if (!engine.isEmpty() && !CaseFold::Equal(engine, row.Engine))
            continue;
        if (date.isValid()) {
            if (date.typeId() == QMetaType::QString)
                row.LastSubmitted = GuidedRules::LastSubmittedCell(date.toString());
            else
                row.LastSubmitted = GuidedRules::LastSubmittedCell(date.toDouble());
        } else {
            const Entry* entry = data ? Find(*data, row.Engine) : nullptr;
            if (!entry)
                break; // the rows after it keep their text
            row.LastSubmitted = GuidedRules::LastSubmittedCell(entry->LastSubmitDate);
        }
        // Engine names are unique among the rows, so a named engine is done after its first match.
        if (!engine.isEmpty())
            break;
    }
    m_page.GuidedListChanged();
}

// ---------------------------------------------------------------- entries

void GuidedSubmissions::ReadLimits(const QString& engine)
{
    const QString key = CaseFold::ToUpper(engine);
    // The limits are read once for each engine and then served from this collection, whose keys
    // are in upper case like those of the engine URLs.
    if (m_colGuidedLimits.contains(key))
        return;
    QString reporterName = GlobalModule::SubmitterConfig()
                               .Get(CommonProcs::EngineKey(engine) + QStringLiteral("ReporterName"), QString())
                               .toString();
    // Only the first line of the setting counts, whichever line ending it has: "Foo\r\nBar" is cut
    // to "Foo\r" and then to "Foo".
    reporterName = reporterName.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    // Without a name of its own in the configuration, the engine is looked up under the name it
    // has in the list.
    if (reporterName.isEmpty())
        reporterName = engine;
    CDataStore& kb = GlobalModule::EngineKBPt();
    auto number = [&](const char* field) {
        return qint32(Compat::Val(kb.GetValue(reporterName, QLatin1String(field), QStringLiteral("0"))));
    };
    Limits limits;
    limits.TitleChars = number("Title Max Length in characters");
    limits.TitleWords = number("Title Max Length in words");
    limits.DescriptionChars = number("Meta Description Max Length in characters");
    limits.DescriptionWords = number("Meta Description Max Length in words");
    m_colGuidedLimits.insert(key, limits);
}

GuidedSubmissions::Entry GuidedSubmissions::ReadEntry(const QString& url, const QString& engine)
{
    // Done here so that every engine with an entry also has its limits: LimitsOf only looks them
    // up and gives default ones for an engine that was never read.
    ReadLimits(engine);
    CDataStore& history = GlobalModule::SubmissionHistory();
    QString prefix;
    // The history has one record for each engine, in which the field names are the URL followed by
    // one of the fixed endings.
    bool found = GuidedHasField(history, engine, url + QLatin1String(GuidedFieldNames[0]));
    if (found) {
        prefix = url;
    } else {
        const QStringList domains = m_page.DomainEntries();
        // Fields without a URL in front do not say which site they belong to. They are used only
        // when the page lists a single domain and that domain is the one shown; the prefix then
        // stays empty.
        found = domains.size() == 1 && CaseFold::Equal(domains.first(), m_page.DomainText()) &&
                GuidedHasField(history, engine, QLatin1String(GuidedFieldNames[0]));
    }
    Entry entry;
    if (!found)
        return entry;
    auto field = [&](int i) { return history.GetValue(engine, prefix + QLatin1String(GuidedFieldNames[i]), {}); };
    entry.LastSubmitDate = GuidedStoredDate(field(0));
    entry.FirstSubmitDate = GuidedStoredDate(field(1));
    entry.Keywords = field(2);
    entry.WebSiteTitle = field(3);
    entry.Description = field(4);
    entry.Comments = field(5);
    return entry;
}

void GuidedSubmissions::LoadGuidedData()
{
    // A URL is loaded once. Coming back to it finds its entries as they were left, unsaved edits
    // included.
    if (m_sGuidedURL.isEmpty() || DataOf(m_sGuidedURL))
        return;
    // Appended before the loop, which adds each engine's entry to this last element.
    m_colGuidedData.append(UrlData{m_sGuidedURL, {}});
    for (Row& row : m_rows) {
        Entry entry = ReadEntry(m_sGuidedURL, row.Engine);
        row.LastSubmitted = GuidedRules::LastSubmittedCell(entry.LastSubmitDate);
        m_colGuidedData.last().Engines.append({row.Engine, entry});
    }
    m_page.GuidedListChanged();
}

void GuidedSubmissions::ShowGuidedEdits()
{
    const QString engine = CurrentEngine();
    // With no row selected, or no entry for the current URL, the boxes stay as they are.
    const Entry* entry = EntryOf(m_sGuidedURL, engine);
    if (!entry)
        return;
    m_page.SetLastSubmitDateText(GuidedRules::GeneralDateText(entry->LastSubmitDate));
    m_page.SetFirstSubmitDateText(GuidedRules::GeneralDateText(entry->FirstSubmitDate));
    m_page.SetKeywords(entry->Keywords);
    m_page.SetWebSiteTitle(entry->WebSiteTitle);
    m_page.SetDescription(entry->Description);
    m_page.SetComments(entry->Comments);
    const Limits limits = LimitsOf(engine);
    m_page.SetLimits(limits.TitleChars, limits.TitleWords, limits.DescriptionChars, limits.DescriptionWords);
}

void GuidedSubmissions::StoreGuidedEdits()
{
    if (m_currentRow <= 0)
        return;
    UrlData* data = DataOf(m_sGuidedURL);
    Entry* entry = data ? Find(*data, CurrentEngine()) : nullptr;
    if (!entry)
        return;
    bool changed = false;
    // Marks a change only when a value really differs, so merely visiting an entry does not cause
    // it to be saved.
    auto take = [&changed](auto& value, const auto& now) {
        if (value != now) {
            value = now;
            changed = true;
        }
    };
    // A box that is empty or holds no readable date gives 0, the value for no date.
    take(entry->LastSubmitDate, GuidedRules::ReadDate(m_page.LastSubmitDateText()));
    take(entry->FirstSubmitDate, GuidedRules::ReadDate(m_page.FirstSubmitDateText()));
    take(entry->Keywords, m_page.Keywords());
    take(entry->WebSiteTitle, m_page.WebSiteTitle());
    take(entry->Description, m_page.Description());
    take(entry->Comments, m_page.Comments());
    // Only ever sets the mark. SaveGuidedData clears it once the values have been handed to the
    // history.
    if (changed)
        entry->Changed = true;
}

bool GuidedSubmissions::HasGuidedChanges() const
{
    // Looks at the entries alone, so text still standing in the boxes counts only after
    // StoreGuidedEdits has taken it in.
    for (const UrlData& data : m_colGuidedData)
        for (const auto& [name, entry] : data.Engines)
            if (entry.Changed)
                return true;
    return false;
}

void GuidedSubmissions::SaveGuidedData()
{
    TraceScope trace(GuidedModule, QStringLiteral("Sub SaveGuidedData"));
    CDataStore& history = GlobalModule::SubmissionHistory();
    bool written = false;
    for (UrlData& data : m_colGuidedData) {
        for (auto& [engine, entry] : data.Engines) {
            if (!entry.Changed)
                continue;
            // A single date serves for both: with only a last date, the first date is set equal to
            // it, and the other way round. When both are 0 they stay 0.
            if (entry.FirstSubmitDate == 0)
                entry.FirstSubmitDate = entry.LastSubmitDate;
            else if (entry.LastSubmitDate == 0)
                entry.LastSubmitDate = entry.FirstSubmitDate;
            // SetRecordValue names no record, so the engine's record has to be chosen before its
            // fields are set.
            history.AddRecord(engine);
            // In the order of GuidedFieldNames. A field added there needs its value here, a higher
            // bound in the loop below and a line in ReadEntry.
            const QString values[] = {GuidedDateField(entry.LastSubmitDate), GuidedDateField(entry.FirstSubmitDate),
                                      entry.Keywords, entry.WebSiteTitle, entry.Description, entry.Comments};
            for (int i = 0; i < 6; ++i)
                history.SetRecordValue(data.Url + QLatin1String(GuidedFieldNames[i]), values[i]);
            entry.Changed = false;
            written = true;
        }
    }
    // When no entry was changed, neither the URL list nor the history file is touched.
    if (!written)
        return;
    // The domain's stored list keeps its URLs; this window's are added to it.
    QStringList urls =
        history.GetValue(GuidedUrlsRecord, m_sMissionDomain, {}).split(CrLf, Qt::SkipEmptyParts);
    // Every URL loaded in this window joins the list, even if none of its entries changed. Letter
    // case is ignored, so a URL is not listed twice in two spellings.
    for (const UrlData& data : std::as_const(m_colGuidedData)) {
        bool known = false;
        for (const QString& url : std::as_const(urls))
            known = known || CaseFold::Equal(url, data.Url);
        if (!known)
            urls.append(data.Url);
    }
    // Moves from the last engine's record to the one that holds the URL lists, each stored under
    // its mission domain.
    history.AddRecord(GuidedUrlsRecord);
    history.SetRecordValue(m_sMissionDomain, urls.join(CrLf));
    history.Save();
}

// ---------------------------------------------------------------- the URL combo

void GuidedSubmissions::AddGuidedURL(const QString& url, bool force)
{
    const QString key = CaseFold::ToUpper(url);
    // The index remembers each URL once it has been offered: true means it is in the combo, false
    // that it was left out for lack of room. Either way a later call stops here.
    if (m_colGuidedURLIndex.contains(key))
        return;
    // Unforced additions end once the combo holds 201 entries: at 200 the test still lets one more
    // in. Forced ones are not limited.
    if (!force && m_urlEntries.size() > 200) {
        m_colGuidedURLIndex.insert(key, false);
        return;
    }
    qsizetype at = 0;
    while (at < m_urlEntries.size() && CaseFold::Compare(m_urlEntries[at], url) <= 0)
        ++at;
    m_urlEntries.insert(at, url);
    // The selection has to follow its entry: with index 3 selected, an insertion at 3 moves it to
    // 4. An index of -1 is below every position and stays.
    if (m_urlIndex >= at)
        ++m_urlIndex;
    m_lastAddedUrl = qint32(at);
    m_colGuidedURLIndex.insert(key, true);
    m_page.GuidedUrlsChanged();
}

void GuidedSubmissions::LoadGuidedURLs()
{
    CDataStore& history = GlobalModule::SubmissionHistory();
    QStringList urls = history.GetValue(GuidedUrlsRecord, m_sMissionDomain, {}).split(CrLf, Qt::SkipEmptyParts);
    urls += history.GetValue(GuidedUrlsRecord, GuidedWwwTwin(m_sMissionDomain), {}).split(CrLf, Qt::SkipEmptyParts);
    m_colStoredGuidedURLs.clear();
    for (const QString& url : std::as_const(urls)) {
        // Forced, so stored URLs get in however full the combo is. Noting them in
        // m_colStoredGuidedURLs keeps RefreshGuidedURLs from removing them.
        AddGuidedURL(url, true);
        m_colStoredGuidedURLs.insert(CaseFold::ToUpper(url));
    }
}

void GuidedSubmissions::SelectUrlEntry(qint32 index)
{
    // Index and text are set together before the click handler runs. It compares them with the
    // entry and would call back here if they did not agree.
    m_urlIndex = index;
    m_urlText = index >= 0 && index < m_urlEntries.size() ? m_urlEntries[index] : QString();
    m_page.GuidedUrlsChanged();
    cboGuidedURL_Click(index);
}

void GuidedSubmissions::RemoveUrlEntry(qint32 index)
{
    // The index must be that of an existing entry. Its key goes as well, or AddGuidedURL would
    // refuse the same URL later.
    m_colGuidedURLIndex.remove(CaseFold::ToUpper(m_urlEntries[index]));
    m_urlEntries.removeAt(index);
    // Removing the selected entry leaves the combo without selection or text, which
    // RefreshGuidedURLs then uses as the sign to select another.
    if (m_urlIndex == index) {
        m_urlIndex = -1;
        m_urlText.clear();
    } else if (m_urlIndex > index) {
        --m_urlIndex;
    }
    if (m_lastAddedUrl == index)
        m_lastAddedUrl = -1;
    else if (m_lastAddedUrl > index)
        --m_lastAddedUrl;
}

void GuidedSubmissions::RefreshGuidedURLs()
{
    if (m_sMissionDomain.isEmpty())
        return;
    QString root = m_sMissionDomain.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
                       ? m_sMissionDomain
                       : QStringLiteral("http://") + m_sMissionDomain;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    QSet<QString> listed;
    for (const QString& url : m_page.SubmissionListUrls()) {
        listed.insert(CaseFold::ToUpper(url));
        AddGuidedURL(url, false);
    }
    bool rootSeen = false;
    // Runs from the end, so a removal shifts only entries that have already been looked at.
    for (qint32 i = qint32(m_urlEntries.size()) - 1; i >= 0; --i) {
        const QString entry = m_urlEntries[i];
        const QString key = CaseFold::ToUpper(entry);
        const bool isRoot = CaseFold::Equal(entry, root);
        rootSeen = rootSeen || isRoot;
        // A URL with unsaved edits stays in the combo even when the submission list no longer has
        // it, so the user can still get back to them.
        bool unsaved = false;
        if (const UrlData* data = DataOf(entry))
            for (const auto& [name, e] : data->Engines)
                unsaved = unsaved || e.Changed;
        if (listed.contains(key) || isRoot || unsaved || m_colStoredGuidedURLs.contains(key))
            continue;
        RemoveUrlEntry(i);
    }
    // The domain's root is always offered. It is added only after the clearing loop, and forced
    // past the limit.
    if (!rootSeen)
        AddGuidedURL(root, true);
    m_page.GuidedUrlsChanged();
    // Selects something only while the combo is blank, so a URL that is chosen or being typed is
    // not replaced by a refresh.
    if (m_urlText.isEmpty()) {
        if (m_urlIndex < 0 && !m_urlEntries.isEmpty())
            SelectUrlEntry(0);
        else if (m_urlIndex >= 0 && m_lastAddedUrl >= 0)
            SelectUrlEntry(m_lastAddedUrl);
    }
}

void GuidedSubmissions::cboGuidedURL_Change(const QString& text)
{
    TraceScope trace(GuidedModule, QStringLiteral("Sub cboGuidedURL_Change"));
    m_urlText = text;
    // Typed text belongs to no entry until the focus leaves the combo. m_sGuidedURL is left alone
    // meanwhile, so the boxes still belong to the URL loaded before.
    m_urlIndex = -1;
    m_bGuidedURLEdited = true;
}

void GuidedSubmissions::cboGuidedURL_Click(qint32 index)
{
    TraceScope trace(GuidedModule, QStringLiteral("Sub cboGuidedURL_Click"));
    // A click on an entry not yet selected goes through SelectUrlEntry, which sets index and text
    // and calls back. The second pass finds them in agreement and goes on below.
    if (index != m_urlIndex || (index >= 0 && m_urlText != m_urlEntries.value(index))) {
        SelectUrlEntry(index);
        return;
    }
    // Must come before m_sGuidedURL changes, or the texts typed for the old URL would land in the
    // entry of the new one.
    if (!m_sGuidedURL.isEmpty())
        StoreGuidedEdits();
    m_sGuidedURL = m_urlText;
    if (m_sGuidedURL.isEmpty())
        return;
    // The order matters: loading creates the entries, from which the boxes and then the date
    // column of all rows are filled.
    LoadGuidedData();
    ShowGuidedEdits();
    UpdateLastSubmittedDate(QString());
}

void GuidedSubmissions::cboGuidedURL_LostFocus()
{
    TraceScope trace(GuidedModule, QStringLiteral("Sub cboGuidedURL_LostFocus"));
    if (!m_bGuidedURLEdited)
        return;
    // An entry was picked from the list after the typing, and the click handler has already loaded
    // it.
    if (m_urlIndex >= 0) {
        m_bGuidedURLEdited = false;
        return;
    }
    QString s = m_urlText.trimmed();
    // A folder gets its "/"; an address that ends in one keeps it as it is.
    const qsizetype slash = s.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || (slash < s.size() - 1 && !s.mid(slash + 1).contains(QLatin1Char('.'))))
        s += QLatin1Char('/');
    const QString key = CaseFold::ToUpper(s);
    // A known URL is selected when it is spelled exactly like an entry. Otherwise it differs in
    // letter case or was left out of the full combo; then the text stands without a selected entry
    // and is loaded further down.
    if (m_colGuidedURLIndex.contains(key)) {
        const qint32 exact = qint32(m_urlEntries.indexOf(s));
        if (exact >= 0) {
            SelectUrlEntry(exact);
        } else {
            m_urlText = s;
            m_page.GuidedUrlsChanged();
        }
    } else if (CaseFold::Equal(MissionModule::GetDomainRootOnly(m_sMissionDomain),
                               MissionModule::GetDomainRootOnly(s))) {
        AddGuidedURL(s, true);
        // The key was not known and the addition is forced, so the URL is in the list by now and
        // the search finds it.
        SelectUrlEntry(qint32(m_urlEntries.indexOf(s)));
    } else {
        // The edited mark stays set and the loaded URL is unchanged, so the text is checked again
        // the next time the focus leaves the combo.
        Prompt::Message(CommonProcs::ReplaceText(QStringLiteral("Please enter a URL that is in the %1 domain."),
                                                 QStringLiteral("%1"), m_page.DomainText()),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Invalid Domain in URL"));
        m_page.ShowGuidedUrlCombo();
        return;
    }
    // After SelectUrlEntry the two are already equal and nothing is stored again. This serves the
    // case above in which only the text was set.
    if (!m_sGuidedURL.isEmpty() && !CaseFold::Equal(m_sGuidedURL, m_urlText))
        StoreGuidedEdits();
    m_sGuidedURL = m_urlText;
    if (m_sGuidedURL.isEmpty()) {
        m_bGuidedURLEdited = false;
        return;
    }
    LoadGuidedData();
    ShowGuidedEdits();
    UpdateLastSubmittedDate(QString());
    m_bGuidedURLEdited = false;
}

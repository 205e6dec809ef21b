#include "submitter/submission_list.h"

#include "submitter/iengine_chooser.h"
#include "submitter/isubmission_list_view.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reports/url_found_store.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace {

const QString Module = QStringLiteral("frmSubmitter");
const QString SubmitUrlTail = QStringLiteral("\\SubmitURL");

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

// The engine-list item equal to name (trimmed, letter case ignored).
bool EngineListed(const QString& engineList, const QString& name)
{
    const QStringList items = engineList.split(QLatin1Char(','));
    for (const QString& item : items)
        if (CommonProcs::SameText(item.trimmed(), name.trimmed()))
            return true;
    return false;
}

} // namespace

SubmissionList::SubmissionList(ISubmissionListView& view, IEngineChooser& chooser, CDataStore& history,
                               const QString& urlFoundPath)
    : m_view(view), m_chooser(chooser), m_history(history), m_urlFoundPath(urlFoundPath)
{
    m_sHomePageLabel = CommonModule::GetLocalizedString(12058, QStringLiteral("<home page>"));
    m_sNA = CommonModule::GetLocalizedString(12061, QStringLiteral("<N/A>"));
    m_sNone = CommonModule::GetLocalizedString(12062, QStringLiteral("<None>"));
}

QString SubmissionList::CompareString(const QString& page, const QString& engine)
{
    return page + QLatin1Char(' ') + engine;
}

qint32 SubmissionList::UserRowCount() const
{
    return m_view.Count() - m_nRecommendedRowCount;
}

// ---- rows and dates ----

QString SubmissionList::GetSubmissionListURL(qint32 index, bool bAddScheme) const
{
    return SubmitterShared::MakeSubmissionURL(m_view.Item(index, 1), m_view.ItemData(index), m_view.MissionDomain(),
                                              bAddScheme);
}

double SubmissionList::GetListItemDate(qint32 index) const
{
    if (IsNotApplicable(m_view.ItemData(index)))
        return 0;
    const QString value =
        m_history.GetValue(m_view.Item(index, 2), GetSubmissionListURL(index, true), QStringLiteral("0"));
    bool ok = false;
    const double date = CommonProcs::TextToDate(value, &ok);
    return ok ? date : 0;
}

QString SubmissionList::GetLastSubmittedText(qint32 index) const
{
    if (IsNotApplicable(m_view.ItemData(index)))
        return m_sNA;
    const double date = GetListItemDate(index);
    return date != 0 ? Compat::FormatDate(date, QStringLiteral("General Date")) : m_sNone;
}

QString SubmissionList::GetDomainRootURL() const
{
    QString url = m_view.DomainText();
    const QString head = url.left(7).toUpper();
    if (head != QLatin1String("HTTPS:/") && head != QLatin1String("HTTP://"))
        url.prepend(QLatin1String("http://"));
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

void SubmissionList::RefreshListDates()
{
    TraceScope trace(Module, QStringLiteral("Sub RefreshListDates"));
    m_view.SetBusyPointer(true);
    const bool redraw = m_view.EnableRedraw();
    m_view.SetEnableRedraw(false);
    const qint32 count = m_view.Count();
    for (qint32 i = 1; i <= count; ++i)
        m_view.SetItem(i, 3, GetLastSubmittedText(i));
    m_view.SetEnableRedraw(redraw);
    m_view.SetBusyPointer(false);
}

// A date as a person types it: the stored forms, then the locale's.
bool SubmissionList::ReadTypedDate(const QString& text, double* date)
{
    bool ok = false;
    const QString typed = text.trimmed();
    *date = CommonProcs::TextToDate(typed, &ok);
    if (ok)
        return true;
    const QLocale locale;
    for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime when = locale.toDateTime(typed, format);
        if (!when.isValid()) {
            const QDate day = locale.toDate(typed, format);
            if (day.isValid())
                when = QDateTime(day, QTime(0, 0));
        }
        if (when.isValid()) {
            *date = OleDate::FromDateTime(when);
            return true;
        }
    }
    return false;
}


void SubmissionList::EditLastSubmittedDate()
{
    TraceScope trace(Module, QStringLiteral("Sub mnuSubmitListEditDate_Click"));
    try {
        const qint32 index = m_view.CurrentIndex();
        if (index <= 0 || index > m_view.Count())
            return;
        double proposed = GetListItemDate(index);
        if (proposed == 0)
            proposed = Clock::Instance().NowOleDate();
        const QString answer = Prompt::Input(
            CommonModule::GetLocalizedString(11993, QStringLiteral("Enter new 'Last Submitted' date for this page:")),
            CommonModule::GetLocalizedString(11994, QStringLiteral("Edit Last Submit Date")),
            Compat::FormatDate(proposed, QStringLiteral("General Date")));
        QString value;
        if (answer.isEmpty()) {
            if (Prompt::Message(CommonModule::GetLocalizedString(
                                    11996, QStringLiteral("Do you wish to set the submission date to none?")),
                                PromptButtons::YesNo, PromptIcon::Question,
                                CommonModule::GetLocalizedString(11997, QStringLiteral("Submission Date"))) !=
                PromptAnswer::Yes)
                return;
            value = QStringLiteral("0");
        } else {
            double date = 0;
            if (!ReadTypedDate(answer, &date)) {
                Prompt::Message(CommonModule::GetLocalizedString(
                                    11995, QStringLiteral("Cannot set date. '%1' does not appear to be a valid date."))
                                    .replace(QLatin1String("%1"), answer),
                                PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
                return;
            }
            value = CommonProcs::DateToText(date);
        }
        m_history.AddRecord(m_view.Item(index, 2));
        if (m_history.BadRecord())
            return;
        m_history.SetRecordValue(GetSubmissionListURL(index, true), value);
        m_history.Save(false, false);
        RefreshListDates();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// ---- the list's events ----

void SubmissionList::FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip) const
{
    if (column == 1) {
        data = GetSubmissionListURL(index, true);
        contentToolTip = data;
    } else if (column == 3 && index <= UserRowCount()) {
        contentToolTip = CommonModule::GetLocalizedString(
            11992, QStringLiteral("Press the right mouse button to edit the submission date."));
    }
}

void SubmissionList::ItemAdded(qint32 /*index*/)
{
    if (UserRowCount() > 0)
        m_view.EnableListButtons(true);
}

void SubmissionList::ItemRemoved()
{
    if (UserRowCount() <= 0)
        m_view.EnableListButtons(false);
}

void SubmissionList::MouseDown(qint32 button)
{
    if (button != 2)
        return;
    const qint32 index = m_view.CurrentIndex();
    if (index <= 0 || index > UserRowCount())
        return;
    const QString pack = CommonProcs::EngineKey(m_view.Item(index, 2));
    const bool logIn = Compat::Val(Cfg(pack + QStringLiteral("RequiresLogin"), QStringLiteral("0"))) != 0;
    m_view.ShowSubmitListMenu(logIn);
}

void SubmissionList::cmdSelectAllPages_Click()
{
    m_view.SelectAll();
    m_view.SetModified(true);
}

void SubmissionList::cmdDeselectAllPages_Click()
{
    m_view.UnselectAll();
    m_view.SetModified(true);
}

// ---- recommended re-submissions ----

void SubmissionList::AddRecommendedSubmissions()
{
    TraceScope trace(Module, QStringLiteral("Sub AddRecommendedSubmissions"));
    m_nRecommendedRowCount = 0;
    const bool redraw = m_view.EnableRedraw();
    m_view.SetEnableRedraw(false);
    try {
        QString domain = GetDomainRootURL();
        if (domain.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
            domain = domain.mid(7);
        const QString engines = GlobalModule::GetSubmitterEngineList();
        UrlFoundStore found(m_urlFoundPath.isEmpty() ? UrlFoundStore::DefaultPath() : m_urlFoundPath);
        found.Load();
        CDataStore& store = found.Store();
        bool deleted = false;
        // The rows by compare text: the recommended rows added meanwhile stand
        // out of order at the end, where the list's own search cannot find them.
        QHash<QString, qint32> listed;
        for (qint32 i = 1; i <= m_view.Count(); ++i)
            listed.insert(CommonModule::ToUpperCase(CompareString(m_view.Item(i, 1), m_view.Item(i, 2))), i);
        for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
            const QString record = store.RecordName();
            store.FirstField();
            while (!store.BadField()) {
                const QString name = store.FieldName();
                // Only this domain's own pages: "/" or "\" must follow it, so
                // example.com.au is not a page of example.com.
                const bool counts = name.endsWith(SubmitUrlTail, Qt::CaseInsensitive) &&
                                    name.length() >= domain.length() + SubmitUrlTail.length() &&
                                    name.startsWith(domain, Qt::CaseInsensitive) &&
                                    (name.at(domain.length()) == QLatin1Char('/') ||
                                     name.at(domain.length()) == QLatin1Char('\\'));
                if (!counts) {
                    store.NextField();
                    continue;
                }
                QString engine = GlobalModule::GetSubmitterName(record);
                const QString renamed = Cfg(CommonProcs::EngineKey(engine) + QStringLiteral("NewEngineName"));
                if (!renamed.isEmpty())
                    engine = renamed;
                if (!EngineListed(engines, engine)) {
                    store.DeleteField(name);
                    deleted = true;
                    continue; // the cursor stands on the field that followed
                }
                const qint32 pageLength = name.length() - domain.length() - 1 - SubmitUrlTail.length();
                const QString page = pageLength > 0 ? name.mid(domain.length() + 1, pageLength) : QString();
                const QString key = CommonModule::ToUpperCase(CompareString(page, engine));
                const auto existing = listed.constFind(key);
                if (existing != listed.constEnd()) {
                    m_view.SetSelected(*existing, true);
                    store.NextField();
                    continue;
                }
                // Counted before it is added, so the list's ItemAdded sees no new user row.
                ++m_nRecommendedRowCount;
                if (m_view.AddItem(true, m_view.Count() + 1, page, engine)) {
                    const qint32 row = m_view.NewIndex();
                    listed.insert(key, row);
                    m_view.SetItemData(row, 0);
                    m_view.SetSelected(row, true);
                    m_view.SetItem(row, 3, GetLastSubmittedText(row));
                    m_view.SetRecommendedLook(row);
                } else {
                    --m_nRecommendedRowCount;
                }
                store.NextField();
            }
        }
        if (deleted)
            found.Save(false, false);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    m_view.SetEnableRedraw(redraw);
}

void SubmissionList::RemoveRecommendedSubmissions()
{
    const bool redraw = m_view.EnableRedraw();
    m_view.SetEnableRedraw(false);
    while (m_nRecommendedRowCount > 0) {
        --m_nRecommendedRowCount;
        if (m_view.Count() > 0)
            m_view.RemoveItem(m_view.Count());
    }
    m_view.SetEnableRedraw(redraw);
}

void SubmissionList::PutRecommendedBack()
{
    if (m_view.ResubmitRecommended()) {
        AddRecommendedSubmissions();
        m_view.SetEnableRedraw(true);
    }
}

void SubmissionList::MakeFirstRowCurrent()
{
    if (m_view.Count() > 0 && m_view.CurrentIndex() <= 0)
        m_view.SetCurrentIndex(1);
}

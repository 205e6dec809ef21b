#include "submitter/submission_list.h"

#include "submitter/iengine_chooser.h"
#include "submitter/isubmission_list_view.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/url_checks.h"
#include "services/web_page_files.h"

#include <QSet>

namespace {

const QString Module = QStringLiteral("frmSubmitter");

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QStringList EngineNames(const QString& joined)
{
    QStringList names;
    for (const QString& name : joined.split(QLatin1Char(',')))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

QString PageOf(const QString& entry)
{
    return entry.startsWith(SubmissionList::DomainMarker) ? entry.mid(SubmissionList::DomainMarker.length()) : entry;
}

// The locale's list separator and a space.
QString ListJoin()
{
    return QStringLiteral(", ");
}

} // namespace

QString SubmissionList::PromptPageName(const QString& page) const
{
    return page.isEmpty() ? m_view.DomainText() : page;
}

void SubmissionList::ShowLimitMessage() const
{
    Prompt::Message(Text(11966, "You have reached the limit of 32,767 submission items. No more items can be added to "
                                "this mission. You will need to create a new mission if you need to submit more items."),
                    PromptButtons::Ok, PromptIcon::Exclamation, Text(11967, "Limit Reached"));
}

void SubmissionList::AddRow(const QString& page, const QString& engine, qint32 flags)
{
    if (!m_view.AddItem(true, 0, page, engine))
        return;
    const qint32 row = m_view.NewIndex();
    m_view.SetItemData(row, flags);
    m_view.SetSelected(row, true);
    m_view.SetItem(row, 3, GetLastSubmittedText(row));
    m_view.AddGuidedURL(GetSubmissionListURL(row, true), false);
}

void SubmissionList::cmdAdd_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdAdd_Click"));
    try {
        QString text = m_view.PageBoxText();
        if (text.contains(QLatin1Char(','))) {
            const PromptAnswer answer = Prompt::Message(
                Text(11950, "Commas were detected in the URL(s) you entered. We are not sure whether you entered those "
                            "commas as part of a single URL or to separate multiple URLs.\nDo you want me to divide "
                            "your entry into separate URLs for each comma?"),
                PromptButtons::YesNoCancel, PromptIcon::Question, Text(11951, "Commas"));
            if (answer == PromptAnswer::Yes)
                text.replace(QLatin1Char(','), QChar(0));
            else if (answer != PromptAnswer::No)
                return;
        }
        AddPageList(text, false);
        MakeFirstRowCurrent();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void SubmissionList::cmdSelectName_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdSelectName_Click"));
    try {
        QString filterName = QStringLiteral("Web Pages");
        const QStringList files = FileDialogs::OpenFiles(Text(11949, "Select Web Page File"), QString(),
                                                         modSerpcompass::GetWebPageFileFilter(filterName));
        // The chosen files count as pages at the site's root: their folder is dropped.
        QStringList names;
        for (const QString& file : files)
            names << CommonProcs::FileNamePart(file);
        QString list = names.join(QChar(0));
        if (!list.isEmpty()) {
            AddPageList(list, false);
            MakeFirstRowCurrent();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    GlobalModule::ClearStatus();
    m_view.SetBusyPointer(false);
}

void SubmissionList::cmdAddHomePage_Click()
{
    AddPage(QString());
    MakeFirstRowCurrent();
}

void SubmissionList::AddPageList(QString& sPageList, bool bQuiet)
{
    TraceScope trace(Module, QStringLiteral("Sub AddPageList"), {{QStringLiteral("bQuiet"), bQuiet}});
    try {
        QString cleaned;
        cleaned.reserve(sPageList.size());
        for (const QChar c : std::as_const(sPageList))
            if (c.unicode() >= 32 || c.unicode() == 0)
                cleaned += c;
        sPageList = CommonProcs::TrimChars(cleaned, QStringLiteral(" "));
        if (sPageList == m_sHomePageLabel) {
            cmdAddHomePage_Click();
            return;
        }
        m_view.SetBusyPointer(true);
        const QString domain = m_view.DomainText();
        QStringList entries;
        bool noExtensionAllowed = false;
        // Empty items are passed over: a blank line never ends the list.
        for (const QString& item : sPageList.split(QChar(0))) {
            if (item.trimmed().isEmpty())
                continue;
            QString entry = MissionModule::StripHttpFromDomain(item.trimmed());
            bool relative = false;
            if (entry.left(domain.length()).compare(domain, Qt::CaseInsensitive) == 0 &&
                entry.length() >= domain.length()) {
                relative = true;
                const qsizetype slash = entry.indexOf(QLatin1Char('/'));
                if (domain.contains(QLatin1Char('/')) || slash < 0)
                    entry = entry.mid(domain.length());
                else
                    entry = entry.mid(slash);
            }
            entry = CommonProcs::TrimChars(entry, QStringLiteral("/"));
            if (!relative && modSerpcompass::IsQualifiedURL(entry)) {
                entry.prepend(DomainMarker);
            } else if (!entry.isEmpty() && !entry.contains(QLatin1Char('.')) && !bQuiet && !noExtensionAllowed) {
                m_view.SetBusyPointer(false);
                const PromptAnswer answer = Prompt::Message(
                    Text(11952, "'%1' contains no filename extension. Normally, pages will have a file extension such "
                                "as .HTM or .HTML (example: %1.htm). Are you sure you want to specify a page name "
                                "with no extension?")
                        .replace(QLatin1String("%1"), entry),
                    PromptButtons::YesNo, PromptIcon::Question, Text(11953, "No File Extension"));
                if (answer != PromptAnswer::Yes)
                    return;
                noExtensionAllowed = true;
            }
            entries << entry;
        }
        m_view.SetBusyPointer(false);
        if (entries.isEmpty()) {
            if (!bQuiet)
                Prompt::Message(Text(11954, "Please enter a page name to submit, or click Add Home Page to submit "
                                            "your domain name only."),
                                PromptButtons::Ok, PromptIcon::Exclamation, Text(8717, "Invalid Page Name"));
        } else if (entries.size() == 1) {
            AddPage(entries.first());
        } else {
            AddMultiPages(entries);
        }
    } catch (const AppError& error) {
        m_view.SetBusyPointer(false);
        trace.ReportOrRethrow(error);
    }
}

void SubmissionList::AddPage(const QString& entry)
{
    TraceScope trace(Module, QStringLiteral("Sub AddPage"), {{QStringLiteral("sPage"), entry}});
    if (m_view.ResubmitRecommended()) {
        m_view.SetEnableRedraw(false);
        RemoveRecommendedSubmissions();
    }
    try {
        const QString page = PageOf(entry);
        QList<qint32> remembered;
        QStringList preselection;
        for (qint32 i = 1; i <= m_view.Count(); ++i)
            if (m_view.Item(i, 1) == page) {
                remembered << i;
                preselection << m_view.Item(i, 2);
            }
        QString selection = preselection.join(QLatin1Char(','));
        const QString shown = PromptPageName(page);
        const QString prompt = Text(11955, "Submit '%1' to which engines:").replace(QLatin1String("%1"), shown);
        const qint32 flags = entry.startsWith(DomainMarker) ? 1 : 0;
        if (m_chooser.ChooseEngines(selection, SubmitterShared::MakeSubmissionURL(page, flags, m_view.MissionDomain(), true), prompt, true)) {
            const QStringList chosen = EngineNames(selection);
            if (WarnMultiDomains({entry}, selection)) {
                const QString missionDomain = m_view.MissionDomain();
                QStringList toAdd;
                bool skipAnyInvalid = false;
                for (const QString& engine : chosen) {
                    bool hasRow = false;
                    for (const qint32 row : std::as_const(remembered))
                        hasRow = hasRow || m_view.Item(row, 2) == engine;
                    bool accepted = true;
                    const QString validExts = Cfg(CommonProcs::EngineKey(engine) + QStringLiteral("ValidExts"));
                    if (!validExts.isEmpty()) {
                        bool endsWell = false;
                        for (const QString& ending : validExts.split(QLatin1Char(',')))
                            endsWell = endsWell || (!ending.isEmpty() && missionDomain.endsWith(ending));
                        if (!endsWell) {
                            if (skipAnyInvalid) {
                                accepted = false;
                            } else {
                                const int button = Prompt::ShowCustom(
                                    Text(11959, "In regard to submitting %1, %2 only accepts submissions if the domain "
                                                "name of the URL ends in %3. It's recommended that you do not submit to "
                                                "this engine.")
                                        .replace(QLatin1String("%1"), shown)
                                        .replace(QLatin1String("%2"), engine)
                                        .replace(QLatin1String("%3"), validExts),
                                    Text(4809, "Invalid Domain"),
                                    {Text(11960, "Skip &Any Invalid URLs"), Text(11961, "Skip &Only this one"),
                                     Text(11962, "&Submit Anyway")},
                                    QString(), nullptr, 2);
                                if (button == 1)
                                    skipAnyInvalid = true;
                                accepted = button == 3;
                            }
                        }
                    }
                    if (!hasRow && accepted)
                        toAdd << engine;
                }
                m_view.SetEnableRedraw(false);
                QList<qint32> deselected;
                QStringList deselectedNames;
                for (const qint32 row : std::as_const(remembered))
                    if (!chosen.contains(m_view.Item(row, 2))) {
                        deselected << row;
                        deselectedNames << m_view.Item(row, 2);
                    }
                if (!deselected.isEmpty() &&
                    Prompt::Message(Text(11963, "You de-selected %1. Do you wish to remove all entries for those "
                                                "engine(s) for %2 from the URL list?")
                                        .replace(QLatin1String("%1"), deselectedNames.join(ListJoin()))
                                        .replace(QLatin1String("%2"), shown),
                                    PromptButtons::YesNo, PromptIcon::Question,
                                    Text(11964, "Delete Submissions")) == PromptAnswer::Yes) {
                    std::sort(deselected.begin(), deselected.end(), std::greater<>());
                    for (const qint32 row : std::as_const(deselected))
                        m_view.RemoveItem(row);
                }
                for (const QString& engine : std::as_const(toAdd)) {
                    if (m_view.Count() >= MaxRows) {
                        ShowLimitMessage();
                        break;
                    }
                    if (!m_view.EnsureEngineLogIn(engine))
                        continue;
                    AddRow(page, engine, flags);
                }
                m_view.SetEnableRedraw(true);
                m_view.SetModified(true);
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    PutRecommendedBack();
    m_view.SetEnableRedraw(true);
}

void SubmissionList::AddMultiPages(const QStringList& entries)
{
    TraceScope trace(Module, QStringLiteral("Sub AddMultiPages"));
    if (m_view.ResubmitRecommended()) {
        m_view.SetEnableRedraw(false);
        RemoveRecommendedSubmissions();
    }
    try {
        // Which engines the listed pages have already, each named once (an
        // engine whose name ends another's is still named).
        QHash<QString, QList<qint32>> rowsOfPage;
        for (qint32 i = 1; i <= m_view.Count(); ++i)
            rowsOfPage[m_view.Item(i, 1)] << i;
        QStringList preselection;
        QSet<QString> preselected;
        for (const QString& entry : entries)
            for (const qint32 row : rowsOfPage.value(PageOf(entry))) {
                const QString engine = m_view.Item(row, 2);
                if (!preselected.contains(engine)) {
                    preselected.insert(engine);
                    preselection << engine;
                }
            }
        QString selection = preselection.join(QLatin1Char(','));
        const QString prompt = Text(11965, "Submit %1 page(s) to which engines:")
                                   .replace(QLatin1String("%1"), QString::number(entries.size()));
        if (m_chooser.ChooseEngines(selection, GetDomainRootURL(), prompt, true)) {
            m_view.ShowUpdatingLabel(true);
            if (WarnMultiDomains(entries, selection)) {
                m_view.SetBusyPointer(true);
                m_view.SetEnableRedraw(false);
                bool full = false;
                for (const QString& engine : EngineNames(selection)) {
                    if (full)
                        break;
                    if (!m_view.EnsureEngineLogIn(engine))
                        continue;
                    for (const QString& entry : entries) {
                        if (m_view.Count() >= MaxRows) {
                            ShowLimitMessage();
                            full = true;
                            break;
                        }
                        AddRow(PageOf(entry), engine, entry.startsWith(DomainMarker) ? 1 : 0);
                    }
                }
                m_view.SetEnableRedraw(true);
                m_view.SetModified(true);
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    PutRecommendedBack();
    m_view.SetEnableRedraw(true);
    m_view.ShowUpdatingLabel(false);
    m_view.SetBusyPointer(false);
}

bool SubmissionList::WarnMultiDomains(const QStringList& entries, const QString& engines)
{
    TraceScope trace(Module, QStringLiteral("Function WarnMultiDomains"));
    try {
        if (m_view.NoWarnMultiDomains())
            return true;
        QString found;
        bool haveFound = false;
        for (const QString& entry : entries) {
            const qsizetype slash = entry.indexOf(QLatin1Char('/'));
            if (entry.startsWith(DomainMarker)) {
                found = PageOf(entry);
                haveFound = true;
            } else if (slash >= 0 && slash < entry.length() - 1) {
                found = m_view.DomainText() + QLatin1Char('/') + entry;
                haveFound = true;
            }
            if (haveFound)
                break;
        }
        if (!haveFound)
            return true;
        QStringList extended;
        for (const QString& engine : EngineNames(engines))
            if (Compat::Val(Cfg(CommonProcs::EngineKey(engine) + QStringLiteral("RequiresExtendedData"),
                                QStringLiteral("0"))) != 0)
                extended << engine;
        if (extended.isEmpty())
            return true;
        const QString text =
            Text(11968, "You appear to have entered %1 as your domain on the Web site tab but are now attempting to add "
                        "%2 to your submission list. The following submission sites require site-specific data such "
                        "as contact and category information to be selected:\n\n%3\n\nIf any of the site-specific "
                        "data varies for each web site or subdirectory you are submitting, then you should create a "
                        "NEW submitter mission for each web site so the information can be custom-tailored for each "
                        "of your sites. If the data is the same for each domain/subdirectory, then you may continue. "
                        "Are you sure you want to continue?")
                .replace(QLatin1String("%1"), m_view.DomainText())
                .replace(QLatin1String("%2"), found)
                .replace(QLatin1String("%3"), extended.join(ListJoin()));
        if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Information,
                            Text(11969, "Multiple Domains Detected"), 2) != PromptAnswer::Yes)
            return false;
        m_view.SetNoWarnMultiDomains(true);
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}

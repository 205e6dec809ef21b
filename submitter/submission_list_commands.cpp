#include "submitter/submission_list.h"

#include "submitter/isubmission_list_view.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString Module = QStringLiteral("frmSubmitter");

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

} // namespace

void SubmissionList::cmdAddByDate_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdAddByDate_Click"));
    try {
        const QString folder = FileDialogs::BrowseForFolder(
            AppIdentity::Instance().ProgramDataFolder(),
            Text(11970, "Select the local directory where your web files (*.htm, *.html, *.asp, *.cfm, *.php, etc.) "
                        "can be found:"));
        if (!folder.isEmpty()) {
            const QString ini = AppIdentity::Instance().SettingsFile();
            const QDate monthAgo = Clock::Instance().Now().date().addMonths(-1);
            QString proposed = IniFile::ReadValue(ini, QStringLiteral("Submitter"), QStringLiteral("AddByDate"),
                                                  QLocale().toString(monthAgo, QLocale::ShortFormat));
            double earliest = 0;
            QString answer;
            for (;;) {
                answer = Prompt::Input(Text(11971, "Enter modify date (selected files modified on or after this date "
                                                   "will be added to the list, if needed, and selected):"),
                                       Text(11972, "Get Date"), proposed);
                if (answer.isEmpty())
                    break;
                if (ReadTypedDate(answer, &earliest))
                    break;
                Prompt::Message(Text(11973, "%1 is not a valid date. Please try again.")
                                    .replace(QLatin1String("%1"), answer),
                                PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
                proposed = answer;
            }
            if (!answer.isEmpty()) {
                IniFile::WriteValue(ini, QStringLiteral("Submitter"), QStringLiteral("AddByDate"), answer);
                const bool subfolders =
                    Prompt::Message(Text(11974, "Would you like to include all matching pages found in subdirectories "
                                                "off of '%1' (it would be assumed that the same subdirectories already "
                                                "exist on your web site).")
                                        .replace(QLatin1String("%1"), folder),
                                    PromptButtons::YesNo, PromptIcon::Question,
                                    Text(11975, "Include Subdirectories?"), 2) == PromptAnswer::Yes;
                QString root = folder;
                if (!root.endsWith(QLatin1Char('/')))
                    root += QLatin1Char('/');
                m_view.SetBusyPointer(true);
                QString pageList;
                FindModifiedPages(pageList, root, earliest, QString(), subfolders);
                m_view.SetBusyPointer(false);
                if (pageList.isEmpty())
                    Prompt::Message(Text(11976, "No pages were found meeting the specified criteria."),
                                    PromptButtons::Ok, PromptIcon::Information, Text(11977, "No Matching Pages"));
                else
                    AddPageList(pageList, true);
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    MakeFirstRowCurrent();
    m_view.SetBusyPointer(false);
}

void SubmissionList::FindModifiedPages(QString& pageList, const QString& folder, double earliest,
                                       const QString& prefix, bool includeSubfolders)
{
    const QDir dir(folder);
    const QStringList patterns = GlobalModule::WebpageExtensions().split(QLatin1Char(';'));
    for (const QString& item : patterns) {
        const QString pattern = item.trimmed();
        if (pattern.isEmpty())
            continue;
        // Masks ignore letter case, as every look-up of the system's files does.
        const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& file : files) {
            if (OleDate::FromDateTime(file.lastModified()) < earliest)
                continue;
            if (!pageList.isEmpty())
                pageList += QChar(0);
            pageList += prefix + file.fileName();
        }
    }
    if (!includeSubfolders)
        return;
    // A symbolic link to a folder is never followed, so a loop cannot recur.
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo& sub : subfolders)
        FindModifiedPages(pageList, folder + sub.fileName() + QLatin1Char('/'), earliest,
                          prefix + sub.fileName() + QLatin1Char('/'), true);
}

void SubmissionList::cmdImport_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdImport_Click"));
    try {
        const QString domain = m_view.DomainText();
        if (domain.trimmed().isEmpty()) {
            m_view.ShowDomainTab();
            Prompt::Message(Text(11978, "You must enter a domain name before using the import function!"),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(11979, "Domain Name"));
            return;
        }
        QString list = m_view.ImportURLs(domain);
        if (!list.isEmpty())
            AddPageList(list, true);
        MakeFirstRowCurrent();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void SubmissionList::cmdRemove_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdRemove_Click"));
    try {
        const qint32 current = m_view.CurrentIndex();
        if (current <= 0 || current > UserRowCount()) {
            m_view.Beep();
            return;
        }
        const QString page = m_view.Item(current, 1);
        const QString engine = m_view.Item(current, 2);
        const int button = Prompt::ShowCustom(
            Text(11980, "Are you sure you want to remove entries for '%1'?")
                .replace(QLatin1String("%1"), page.isEmpty() ? m_sHomePageLabel : page),
            Text(11981, "Delete Page"),
            {Text(11982, "&Remove for All Engines"),
             Text(11983, "Remove &Only for %1").replace(QLatin1String("%1"), engine),
             Text(11984, "Remove &ALL URLS from %1").replace(QLatin1String("%1"), engine), Text(3303, "Cancel")});
        if (button == 2) {
            m_view.RemoveItem(current);
            m_view.SetModified(true);
        } else if (button == 1 || button == 3) {
            const qint32 column = button == 1 ? 1 : 2;
            const QString match = button == 1 ? page : engine;
            m_view.SetBusyPointer(true);
            m_view.SetEnableRedraw(false);
            for (qint32 row = UserRowCount(); row >= 1; --row)
                if (m_view.Item(row, column) == match)
                    m_view.RemoveItem(row);
            m_view.SetEnableRedraw(true);
            m_view.SetModified(true);
            m_view.SetBusyPointer(false);
        }
        MakeFirstRowCurrent();
        if (button >= 1 && button <= 3)
            m_view.RefreshGuidedURLs();
    } catch (const AppError& error) {
        m_view.SetBusyPointer(false);
        trace.ReportOrRethrow(error);
    }
}

void SubmissionList::cmdRemoveAll_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdRemoveAll_Click"));
    if (m_view.Count() == 0)
        return;
    if (Prompt::Message(Text(11985, "Are you sure you want to permanently delete all pages from the submission list?"),
                        PromptButtons::YesNo, PromptIcon::Question, Text(11986, "Remove All"), 2) !=
        PromptAnswer::Yes)
        return;
    m_view.SetBusyPointer(true);
    m_view.SetEnableRedraw(false);
    m_view.Clear();
    m_nRecommendedRowCount = 0;
    m_view.SetModified(true);
    if (m_view.ResubmitRecommended())
        AddRecommendedSubmissions();
    m_view.SetEnableRedraw(true);
    m_view.SetBusyPointer(false);
    m_view.RefreshGuidedURLs();
}

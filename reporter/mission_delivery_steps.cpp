/*
 * Carries out what follows the writing of a mission's reports: copying them to a dated archive
 * folder, sending them by e-mail and offering to show them. Archiving and e-mailing work on the
 * record at the window's MissionIndex. EmailReports leaves its outcome in m_bEmailOk, which
 * ViewResults consults, so the e-mail step has to come first. In an unattended run the e-mail
 * outcome goes to the scheduler log and no results are shown, so nothing waits for an answer.
 */
#include "reporter/mission_delivery_steps.h"

#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/imission_window.h"
#include "reporter/mission_delivery.h"
#include "reporter/results_folder_files.h"
#include "reports/report_escaping.h"
#include "services/mission_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kModule = QStringLiteral("MissionForm");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Extensions of the files an archive keeps: the reports and what they show.
bool IsArchivedFile(const QString& name)
{
    // Whole extensions are compared in lower case: "Report.HTM" is kept, while "page.html" is not.
    static const QStringList extensions = {QStringLiteral("htm"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                           QStringLiteral("png"), QStringLiteral("css"), QStringLiteral("js"),
                                           QStringLiteral("svg")};
    const QString lower = name.toLower();
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    // archive.js is left out because Archive writes a separate one for each place, with a
    // different IsArchive value.
    if (dot < 0 || lower == QLatin1String("archive.js"))
        return false;
    // The engines' saved result pages go too: the archived reports link them
    // by name, and must open that run's pages.
    return extensions.contains(lower.mid(dot + 1));
}

// The scheduler-log entry of the mission in progress.
QString CurrentLogEntry()
{
    // Without a mission in progress the index falls outside the list, and the log entry is an
    // empty string.
    const int index = GlobalModule::CurrentMissionIndex();
    const QStringList files = GlobalModule::MissionFiles();
    return (index >= 0 && index < files.size()) ? files.at(index) : QString();
}

} // namespace

MissionDeliverySteps::MissionDeliverySteps(IMissionWindow& window, IMissionDelivery& delivery, bool& sendingEmail,
                                           std::function<void()> resultsButtonClick)
    : m_window(window), m_delivery(delivery), m_bSendingEmail(sendingEmail),
      m_resultsButtonClick(std::move(resultsButtonClick))
{
}

bool MissionDeliverySteps::IsArchiveFolderName(const QString& name)
{
    // Tests the shape only, not the calendar: "report-2024-13-99" passes, but "report-2024-1-5"
    // does not.
    static const QRegularExpression pattern(QStringLiteral("^report-\\d{4}-\\d{2}-\\d{2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QByteArray MissionDeliverySteps::ArchiveListText(bool isArchive, const QStringList& names)
{
    // The script tells a page whether it lies in an archive and which archives exist. For false
    // and one name it reads "var IsArchive= 0;", the empty array, then
    // archivelist[0]="report-2024-01-05";.
    QString text = QStringLiteral("var IsArchive= %1;\r\nvar archivelist= new Array();\r\n").arg(isArchive ? 1 : 0);
    for (qsizetype i = 0; i < names.size(); ++i)
        text += QStringLiteral("archivelist[%1]=\"%2\";\r\n").arg(i).arg(ReportEscaping::JsString(names.at(i)));
    // Latin-1 loses nothing for the names Archive passes, which hold only the word "report",
    // digits and hyphens.
    return text.toLatin1();
}

bool MissionDeliverySteps::WriteWhole(const QString& path, const QByteArray& bytes)
{
    return FileSaver::Save(path, bytes);
}

// No "Archiving Mission.." status: that text is shown only while the Results
// button is enabled, and a run keeps it disabled until its delivery is done.
bool MissionDeliverySteps::Archive()
{
    TraceScope trace(kModule, QStringLiteral("Function Archive"));
    bool made = false;
    try {
        const MissionDataType& mission = GlobalModule::MissionData()[m_window.MissionIndex()];
        const QString folder = CommonProcs::FolderPathForm(mission.OutputPath);
        if (folder.isEmpty())
            return false;
        const QString archiveRoot = CommonProcs::JoinPath(folder, QStringLiteral("Archive"));
        QDir().mkpath(archiveRoot);

        // The archives made before, in listing order (lower case, each once).
        QStringList names;
        // Read before the dated folder is created, so this run's archive is added separately
        // below. Where the file system tells case apart, two folders that differ only in case
        // become one entry.
        const QFileInfoList known =
            QDir(archiveRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& entry : known) {
            const QString name = entry.fileName().toLower();
            if (IsArchiveFolderName(name) && !names.contains(name))
                names.append(name);
        }

        QStringList files;
        // Only files directly in the results folder are taken, so the Archive folder beneath it is
        // never copied into itself.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (IsArchivedFile(entry.fileName()))
                files.append(entry.fileName());
        }

        // The date comes from LastRunDate, not from the clock: a run dated 5 March at 23:50 is
        // archived as "report-2024-03-05" even if this step happens after midnight. Another run
        // with the same date shares the folder.
        const QString dated = QStringLiteral("report-") +
                              OleDate::ToDateTime(mission.LastRunDate).date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString archiveFolder = CommonProcs::JoinPath(archiveRoot, dated);
        if (QDir().mkpath(archiveFolder)) {
            // Set once the folder exists, so the result says that there is an archive folder, not
            // that each file was copied or the list written.
            made = true;
            // On a second run of the same day the listing has already found this name.
            if (!names.contains(dated))
                names.append(dated);
            for (const QString& name : files)
                modSerpcompass::FileCopy(CommonProcs::JoinPath(folder, name), CommonProcs::JoinPath(archiveFolder, name),
                                         true);
            if (!WriteWhole(CommonProcs::JoinPath(archiveFolder, QStringLiteral("archive.js")), ArchiveListText(true, {})))
                trace.Error(75, QStringLiteral("The archive list of %1 could not be written.").arg(archiveFolder));
        }
        // Written even when the dated folder could not be made, so that the reports in the results
        // folder still list the earlier archives. A failed write is only traced and leaves the
        // result unchanged.
        if (!WriteWhole(CommonProcs::JoinPath(folder, QStringLiteral("archive.js")), ArchiveListText(false, names)))
            trace.Error(75, QStringLiteral("The archive list of %1 could not be written.").arg(folder));
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return made;
}

void MissionDeliverySteps::WriteEmptyArchiveList()
{
    TraceScope trace(kModule, QStringLiteral("Sub WriteEmptyArchiveList"));
    const MissionDataType& mission = GlobalModule::MissionData()[m_window.MissionIndex()];
    const QString folder = CommonProcs::FolderPathForm(mission.OutputPath);
    // A missing folder is left missing. In an existing one the new list replaces any earlier
    // archive.js, so archives already on disk are no longer listed there.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (!WriteWhole(CommonProcs::JoinPath(folder, QStringLiteral("archive.js")), ArchiveListText(false, {})))
        trace.Error(75, QStringLiteral("The archive list of %1 could not be written.").arg(folder));
}

void MissionDeliverySteps::EmailReports()
{
    TraceScope trace(kModule, QStringLiteral("Sub EmailReports"));
    // A reference to the live record, because SendEmail receives no settings: the current state of
    // the boxes has to be stored in the record before the call. The field chkEmailVisibility takes
    // its value from the box chkEmailVisStats.
    MissionDataType& mission = GlobalModule::MissionData()[m_window.MissionIndex()];
    const auto box = [this](const char* name) { return static_cast<qint16>(m_window.CheckBoxValue(QString::fromLatin1(name))); };
    mission.chkEmail = box("chkEmail");
    mission.chkEmailConcise = box("chkEmailConcise");
    mission.chkRemoveNonRankingKeywords = box("chkRemoveNonRankingKeywords");
    mission.chkEmailVisibility = box("chkEmailVisStats");
    mission.chkEmailMultipart = box("chkEmailMultipart");
    mission.chkEmailKeywordSummary = box("chkEmailKeywordSummary");
    mission.DomainName = m_window.DomainNameText();

    const bool unattended = GlobalModule::UnattendedRun();
    // Success is assumed until an error number says otherwise.
    m_bEmailOk = true;
    m_bSendingEmail = true;
    // Zero means sent. An AppError supplies its own number, and any other standard exception
    // becomes -1, which ends in the general case below. Catching both also makes sure that the
    // sending flag is cleared afterwards.
    qint32 number = 0;
    QString description;
    try {
        QString workingFolder;
        m_delivery.SendEmail(false, workingFolder);
    } catch (const AppError& error) {
        number = error.Number();
        description = error.Description();
    } catch (const std::exception& error) {
        number = -1;
        description = QString::fromUtf8(error.what());
    }
    m_bSendingEmail = false;

    if (number == 0) {
        // A successful send is only logged for an unattended run; with a user present nothing is
        // reported here.
        if (unattended)
            GlobalModule::UpdateLog(CurrentLogEntry(), Localized(9694, "E-mail was sent successfully."),
                                    Localized(9720, "Succeeded"));
        return;
    }
    m_bEmailOk = false;

    // One failure worded for both audiences: the two log fields serve an unattended run, the rest
    // the tab to open and the message to show. The initialisers below depend on this field order.
    struct Outcome {
        QString logMessage;
        QString logStatus;
        int subtab;
        QString focus;
        QString text;
        QString title;
        PromptIcon icon;
    };
    const QString failed = Localized(10802, "Failed");
    const QString sendTitle = Localized(9692, "Error Sending E-mail");
    const QString customize = QStringLiteral("cmdCustomizeEmail");
    Outcome outcome;
    // Missing report files lead to the results folder box instead of the e-mail settings, since
    // the folder is what has to be corrected.
    if (number == 53) {
        outcome = {Localized(9713, "Unable to find report files to E-mail."), failed, IMissionWindow::SubtabArchive,
                   QStringLiteral("ResultsDirText"),
                   Localized(9714, "Unable to find report files.  Make sure the output results directory "
                                   "specified on the General Options tab of the Reporter Mission contains the "
                                   "reports you have selected to send via E-mail."),
                   Localized(9715, "No Reports"), PromptIcon::Exclamation};
    } else if (number == IMissionDelivery::EmailCancelled) {
        // EmailCancelled lies between EmailErrorFirst and EmailDeliveryFailed, so it must be
        // tested before the range; otherwise a cancelled send would be logged as failed.
        outcome = {Localized(9716, "E-mail send process cancelled by user."), Localized(9717, "Cancelled"),
                   IMissionWindow::SubtabEmail, customize, Localized(9690, "E-mails have not been sent."),
                   Localized(9691, "E-mail Cancelled"), PromptIcon::Information};
    } else if (number >= IMissionDelivery::EmailErrorFirst && number <= IMissionDelivery::EmailDeliveryFailed) {
        // The range runs past EmailErrorLast to EmailDeliveryFailed, so failures of the delivery's
        // own work arrive here too. Their description is already fit to show and serves as both
        // log text and message.
        outcome = {description, failed, IMissionWindow::SubtabEmail, customize, description, sendTitle,
                   PromptIcon::Information};
    } else {
        // Unknown errors get a general log text, while the message box still shows the description
        // that was caught.
        outcome = {Localized(9718, "Problem sending email. Check SMTP server settings."), failed,
                   IMissionWindow::SubtabEmail, customize, description, sendTitle, PromptIcon::Exclamation};
    }
    // Returns before the tab change and the prompt, which would hold up a run that nobody is
    // watching.
    if (unattended) {
        GlobalModule::UpdateLog(CurrentLogEntry(), outcome.logMessage, outcome.logStatus);
        return;
    }
    m_window.ShowTab(IMissionWindow::TabOptions, outcome.subtab, outcome.focus);
    Prompt::Message(outcome.text, PromptButtons::Ok, outcome.icon, outcome.title);
}

void MissionDeliverySteps::ViewResults()
{
    TraceScope trace(kModule, QStringLiteral("Sub ViewResults"));
    try {
        // An unattended run has nobody to show the results to.
        if (GlobalModule::UnattendedRun())
            return;
        // m_bEmailOk counts only while chkEmail is ticked. After a failed or cancelled send the
        // results are not offered.
        if (m_window.CheckBoxValue(QStringLiteral("chkEmail")) == 1 && !m_bEmailOk)
            return;
        if (m_window.CheckBoxValue(QStringLiteral("chkUploadReports")) == 1)
            return;
        const QString settings = CommonProcs::SettingsFile();
        const QString section = QStringLiteral("Settings");
        const QString key = QStringLiteral("ViewResults");
        // Text that is not a number reads as 0 and leads to the question; " 1 " with spaces still
        // counts as 1.
        bool show = CommonProcs::ReadSetting(settings, section, key, QStringLiteral("0")).trimmed().toShort() == 1;
        if (!show) {
            int always = 0;
            const int button = Prompt::ShowCustom(Localized(9723, "View mission results in your browser now?"),
                                                  Localized(9724, "Mission Complete"),
                                                  {Localized(8736, "&Yes"), Localized(8737, "&No")},
                                                  QStringLiteral("Always view results without prompting."), &always);
            // Stored whichever button was pressed: No with the box ticked skips the results this
            // time, but later runs open them without asking.
            CommonProcs::WriteSetting(settings, section, key, always == 1 ? QStringLiteral("1") : QStringLiteral("0"));
            show = button == 1;
        }
        // The callback may be empty, and calling an empty std::function would throw.
        if (show && m_resultsButtonClick)
            m_resultsButtonClick();
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

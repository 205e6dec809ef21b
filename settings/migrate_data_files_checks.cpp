#include "settings/migrate_data_files_checks.h"

#include "platform/common_procs.h"
#include "platform/custom_message_box.h"

#include <QFileInfo>

#include <algorithm>

void MigrateDataFilesChecks::SetMissionMasks(const QString& masks)
{
    m_masks.clear();
    for (const QString& mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_masks.append(mask);
}

QString MigrateDataFilesChecks::FolderOf(const QString& text)
{
    QString folder = text;
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    return folder;
}

void MigrateDataFilesChecks::RefreshMissionList(const QString& sourceText)
{
    const QString folder = FolderOf(sourceText);
    m_files.clear();
    m_label = QStringLiteral("Mission files in this folder:");
    m_listedFolder = folder;
    m_listed = true;
    if (folder.isEmpty() || !CommonProcs::FolderExists(folder))
        return;
    for (const QString& mask : std::as_const(m_masks)) {
        CommonProcs::FindState state;
        for (QString name = CommonProcs::FindFile(CommonProcs::JoinPath(CommonProcs::PlatformPath(folder), mask), state);
             !name.isEmpty(); name = CommonProcs::FindFile(QString(), state)) {
            if (!m_files.contains(name))
                m_files.append(name);
            CommonProcs::YieldEvents("MigrateDataFilesChecks");
        }
    }
    std::sort(m_files.begin(), m_files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_label = QString::number(m_files.size()) + QStringLiteral(" mission files in this folder:");
}

namespace {

bool SameFolder(const QString& a, const QString& b)
{
    const QString left = MigrateDataFilesChecks::FolderOf(CommonProcs::PlatformPath(a));
    const QString right = MigrateDataFilesChecks::FolderOf(CommonProcs::PlatformPath(b));
    if (left == right)
        return true;
    const QString canonicalLeft = QFileInfo(left).canonicalFilePath();
    return !canonicalLeft.isEmpty() && canonicalLeft == QFileInfo(right).canonicalFilePath();
}

} // namespace

MigrateDataFilesChecks::Outcome MigrateDataFilesChecks::Validate(const QString& action, const QString& source,
                                                                 const QString& destination,
                                                                 const QString& reporterResults,
                                                                 const QString& submitterResults)
{
    auto fail = [](const QString& message, const char* focus) {
        return Outcome{false, message, QLatin1String(focus)};
    };
    if (FolderOf(source).isEmpty() || !CommonProcs::FolderExists(FolderOf(source)))
        return fail(QStringLiteral("The source directory you specified does not exist. Please select a folder that "
                                   "contains the missions you wish to migrate."),
                    "txtSourcepath");
    if (SameFolder(destination, source))
        return fail(QStringLiteral("The selected destination folder is the same as the selected source folder. Please "
                                   "select a separate desitination folder."),
                    "txtMissionDestinationFolder");
    if (!m_listed || NeedsRefresh(source))
        RefreshMissionList(source);
    if (m_files.isEmpty())
        return fail(QStringLiteral("The source directory you specified contains no missions. Please select a folder "
                                   "that contains the missions you wish to migrate %1.")
                        .arg(action),
                    "txtSourcepath");
    const QString target = CommonProcs::PlatformPath(FolderOf(destination));
    for (const QString& file : std::as_const(m_files)) {
        if (!CommonProcs::FileExists(CommonProcs::JoinPath(target, file)))
            continue;
        CustomMessageBox& box = CommonProcs::CustomDialog();
        box.Reset();
        const int answer = box.ShowCustom(
            QStringLiteral("One or more of the missions you are about to %1 already exist in the selected destination "
                           "folder.")
                .arg(action),
            QStringLiteral("Overwrite?"), 3,
            {QStringLiteral("Do Not Overwrite Existing Files"), QStringLiteral("Overwrite/Update Existing Files"),
             QStringLiteral("Cancel")});
        box.Reset();
        if (answer == 1)
            m_overwrite = false;
        else if (answer == 2)
            m_overwrite = true;
        else if (answer == 3)
            return Outcome{false, QString(), QString()};
        break;
    }
    auto make = [](const QString& folder) {
        return !folder.trimmed().isEmpty() && CommonProcs::CreateFolders(CommonProcs::PlatformPath(folder));
    };
    if (!make(destination))
        return fail(QStringLiteral("The destination folder you selected is invalid, Please select a valid folder."),
                    "txtMissionDestinationFolder");
    if (!make(reporterResults))
        return fail(QStringLiteral("The reporter results folder you selected is invalid, Please select a valid folder."),
                    "txtReporterResultsFolder");
    if (!make(submitterResults))
        return fail(QStringLiteral("The submitter results folder you selected is invalid, Please select a valid folder."),
                    "txtSubmitterResultsFolder");
    return Outcome{true, QString(), QString()};
}

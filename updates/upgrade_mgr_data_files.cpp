#include "updates/upgrade_mgr.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/file_helpers.h"
#include "core/hash_md5.h"
#include "core/status_line.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "scheduler/named_event.h"
#include "settings/imigrate_data_files.h"
#include "updates/upgrade_mgr_private.h"
#include "core/command_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

using namespace UpgradeMgrPrivate;

namespace {

const QString Module = QStringLiteral("CUpgradeMgr");

QString StripFolder(const QString& folder)
{
    return CommonProcs::StripTrailingSeparator(CommonProcs::PlatformPath(folder));
}

bool SameFolderIgnoringCase(const QString& a, const QString& b)
{
    return CommonProcs::SameText(StripFolder(a), StripFolder(b));
}

} // namespace

// ---------------------------------------------------------------- small operations

QString CUpgradeMgr::MakeUniqueFolderName(const QString& oldFolder, const QString& newBase)
{
    const QString old = StripFolder(oldFolder);
    const QString component = CommonProcs::FileNamePart(old);
    const QString candidate = CommonProcs::JoinPath(StripFolder(newBase), component);
    QString name = candidate;
    for (qint16 n = 1; QFileInfo::exists(name) && n < std::numeric_limits<qint16>::max(); ++n)
        name = candidate + QString::number(n);
    return name;
}

QString CUpgradeMgr::MakeUniqueFileName(const QString& folder, const QString& fileName)
{
    // A name without an extension counts up as a stem alone.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    QString name = fileName;
    for (qint32 n = 1; QFileInfo::exists(CommonProcs::JoinPath(StripFolder(folder), name)); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + extension;
    return name;
}

void CUpgradeMgr::RemoveOldFolder(const QString& folder, const QStringList& copiedFiles)
{
    // Only what was copied out of the folder goes, never another file of it.
    for (const QString& file : copiedFiles) {
        try {
            CommonModule::DeleteFile(file, false);
        } catch (const AppError&) {
        }
    }
    QDir().rmdir(folder);
}

void CUpgradeMgr::SignalUpgradeEvent()
{
    const CommandLine commandLine(CommandLine::ProcessText());
    if (!commandLine.Has(QStringLiteral("UPGRADE"), Qt::CaseInsensitive))
        return;
    QString error;
    const auto event = NamedEvent::OpenExisting(UpgradeEventName(), &error);
    if (event)
        event->Post();
    else if (!error.isEmpty())
        TraceLog::Instance().Note(error);
}

QString CUpgradeMgr::NewPlaceOf(const QString& oldPath) const
{
    const CFileList::ItemPtr item = m_CopiedFiles.Item(CommonProcs::PlatformPath(oldPath));
    if (!item)
        return {};
    // A file copied with a whole results folder has no new place of its own.
    if (item->NewPath().isEmpty() || item->newname().isEmpty())
        return {};
    return CommonProcs::JoinPath(item->NewPath(), item->newname());
}

void CUpgradeMgr::CopyResultsFolder(const QString& oldFolder, const QString& newFolder, const QString& description,
                                    bool truncate, bool move)
{
    const qint32 before = m_CopiedFiles.Count();
    CommonProcs::CreateFolders(newFolder);
    m_CopiedFiles.AddFilesFromDirectory(oldFolder, true, QString(), newFolder, description, truncate);
    if (!move)
        return;
    // The files directly in the old folder that now have their copy.
    QStringList copied;
    for (qint32 i = before + 1; i <= m_CopiedFiles.Count(); ++i) {
        const CFileList::ItemPtr item = m_CopiedFiles.Item(i);
        if (!item || StripFolder(item->Path()) != StripFolder(oldFolder))
            continue;
        const QFileInfo source(item->FullPathName());
        const QFileInfo target(CommonProcs::JoinPath(newFolder, item->Name()));
        if (target.isFile() && target.size() == source.size())
            copied << source.filePath();
    }
    RemoveOldFolder(oldFolder, copied);
}

// ---------------------------------------------------------------- the migration

void CUpgradeMgr::UpgradeDataFiles(bool bShownFromMenu)
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeDataFiles"), {{QStringLiteral("bShownFromMenu"), bShownFromMenu}});
    try {
        const QString application = ApplicationFolder();
        const MigrateDataFilesFactory& factory = RegisteredMigrateDataFiles();
        if ((bShownFromMenu || StripFolder(application) != PreviousAppPath()) && factory) {
            std::unique_ptr<IMigrateDataFiles> dialog = factory();
            dialog->SetMissionMasks(MissionMasks());
            dialog->SetSourceFolder(PreviousAppPath());
            dialog->SetDestinationFolder(application);
            dialog->SetReporterResultsFolder(CommonProcs::JoinPath(application, QStringLiteral("Results")));
            dialog->SetSubmitterResultsFolder(CommonProcs::JoinPath(application, QStringLiteral("Submitter Results")));
            const QString product = AppIdentity::Instance().DisplayName();
            dialog->ShowMigrate(
                bShownFromMenu
                    ? QStringLiteral("You may copy or move your mission, data, and result files to a new folder. Normally "
                                     "this is done when you migrate from a previous version.  Some data files will be "
                                     "required to remain in the application folder.")
                    : QStringLiteral("A previous version of %1 was found on your machine.   While you can share your "
                                     "mission files between both versions, it's recommended you copy or move your files "
                                     "to a new version 3 folder at this time.  Only Move your files if you're ready to "
                                     "delete your previous version of %1 and use version 4 exclusively.")
                          .arg(product));
            if (!dialog->Cancelled()) {
                const QString source = StripFolder(dialog->SourceFolder());
                const QString destination = StripFolder(dialog->DestinationFolder());
                const QString reporterResults = StripFolder(dialog->ReporterResultsFolder());
                const QString submitterResults = StripFolder(dialog->SubmitterResultsFolder());
                const bool move = dialog->MoveFiles();
                const bool overwrite = dialog->Overwrite();
                dialog.reset();

                m_MissionList.AddFilesFromDirectory(source, false, MissionMasks());
                const QList<CFileList::ItemPtr> items = m_MissionList.NewEnum();
                if (!items.isEmpty()) {
                    SetPointer(11);
                    const double total = 2.0 * double(items.size());
                    int n = 0;
                    for (const CFileList::ItemPtr& item : items) {
                        ++n;
                        GlobalModule::SetStatus(QStringLiteral("Migrating ") + item->Name(), n * 100.0 / total, 100);
                        CommonProcs::YieldEvents("UpgradeMgr data files copy");
                        const QString old = item->FullPathName();
                        const QString target = CommonProcs::JoinPath(destination, item->Name());
                        const QString type = item->FileType();
                        bool copied = false;
                        if (!QFileInfo::exists(target) || overwrite) {
                            const bool configStore = type == QLatin1String("mis") || type == QLatin1String("cmis") ||
                                                     type == QLatin1String("gmis");
                            if (configStore)
                                copied = CopyConfigStoreFile(old, target);
                            else if (type == QLatin1String("smis"))
                                copied = CopyDataStoreFile(old, target);
                            // A mission no store reads is still copied, but never over one.
                            if (!copied && (!(configStore || type == QLatin1String("smis")) || !QFileInfo::exists(target)))
                                copied = modSerpcompass::FileCopy(old, target, true);
                        }
                        item->Setnewname(item->Name());
                        item->SetNewPath(destination);
                        if (type == QLatin1String("mis"))
                            MigrateReporterMission(item, reporterResults, move);
                        else if (type == QLatin1String("smis"))
                            MigrateSubmitterMission(item, submitterResults, move);
                        else if (type == QLatin1String("cmis"))
                            MigrateAnalysisMission(item, move);
                        else if (type == QLatin1String("gmis"))
                            MigrateBuilderMission(item, destination);
                        // A move leaves the old mission only when it was not copied.
                        if (move && copied)
                            CommonModule::DeleteFile(old, false);
                    }
                    for (const CFileList::ItemPtr& item : items) {
                        ++n;
                        GlobalModule::SetStatus(QStringLiteral("Migrating ") + item->Name(), n * 100.0 / total, 100);
                        CommonProcs::YieldEvents("UpgradeMgr data files move");
                        if (item->FileType() == QLatin1String("cmis"))
                            RewriteAnalysisReferences(item);
                    }
                    if (bShownFromMenu)
                        Prompt::Message(QStringLiteral("Your missions have been migrated!"), PromptButtons::Ok,
                                        PromptIcon::Information, QStringLiteral("Migration Complete"));
                    GlobalModule::SetStatus(QString(), 0, 0);
                }
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    SignalUpgradeEvent();
    SetPointer(0);
}

// ---------------------------------------------------------------- the mission kinds

void CUpgradeMgr::MigrateReporterMission(const CFileList::ItemPtr& item, const QString& reporterResults, bool move)
{
    const QString path = CommonProcs::JoinPath(item->NewPath(), item->newname());
    ConfigStore store;
    if (!store.Load(path))
        return;
    const QString old = MapOldPath(store.Get(QStringLiteral("OutputPath"), QString()).toString());
    if (!old.isEmpty()) {
        const QString results = MakeUniqueFolderName(old, reporterResults);
        CopyResultsFolder(old, results, QStringLiteral("(results for %1)").arg(item->Name()), false, move);
        store.Set(QStringLiteral("OutputPath"), results);
    }
    store.Set(QStringLiteral("TemplateTheme"), QStringLiteral("4"), true);
}

void CUpgradeMgr::MigrateSubmitterMission(const CFileList::ItemPtr& item, const QString& submitterResults, bool move)
{
    CDataStore store;
    store.SetFileName(CommonProcs::JoinPath(item->NewPath(), item->newname()));
    if (!store.Load(false))
        return;
    store.FindRecord(QStringLiteral("Options Tab"));
    const QString old = MapOldPath(store.GetRecordValue(QStringLiteral("OutputPath"), QString()));
    // Migrated before: nothing in it changes.
    if (!old.isEmpty() && SameFolderIgnoringCase(old, submitterResults))
        return;
    if (!old.isEmpty()) {
        const QString results = MakeUniqueFolderName(old, submitterResults);
        CopyResultsFolder(old, results, QStringLiteral("(results for %1)").arg(item->Name()), true, move);
        store.FindRecord(QStringLiteral("Options Tab"));
        if (store.BadRecord())
            store.AddRecord(QStringLiteral("Options Tab"));
        store.SetRecordValue(QStringLiteral("OutputPath"), results);
    }
    store.FindRecord(QStringLiteral("Customize Tab"));
    if (store.BadRecord()) {
        // Written by the earlier version: its log-in passwords are enciphered
        // with its own key.
        store.FindRecord(QStringLiteral("URLs Tab"));
        if (!store.BadRecord()) {
            QList<std::pair<QString, QString>> changed;
            for (store.FirstField(); !store.BadField(); store.NextField()) {
                if (!store.FieldName().endsWith(QLatin1String("LogInPassword")))
                    continue;
                bool ok = false;
                const QString plain =
                    StringCipher::Decipher(store.FieldValue(), StringCipher::PreviousLogInPasswordKey(), &ok);
                bool enciphered = true;
                const QString value =
                    ok ? StringCipher::Encipher(plain, StringCipher::ConfigPassPhrase(), &enciphered) : QString();
                if (ok && enciphered)
                    changed.append({store.FieldName(), value});
            }
            for (const auto& [name, value] : changed)
                store.SetRecordValue(name, value);
        }
        store.AddRecord(QStringLiteral("Customize Tab"));
    }
    store.FindRecord(QStringLiteral("Customize Tab"));
    store.SetRecordValue(QStringLiteral("TemplateTheme"), QStringLiteral("4"));
    store.Save();
}

void CUpgradeMgr::MigrateAnalysisMission(const CFileList::ItemPtr& item, bool move)
{
    ConfigStore store;
    if (!store.Load(CommonProcs::JoinPath(item->NewPath(), item->newname())))
        return;
    const QString results = MapOldPath(store.Get(QStringLiteral("ResultsPath"), QString()).toString());
    const QString folder = CommonProcs::FolderPart(results);
    const QString analysisResults = CommonProcs::JoinPath(ApplicationFolder(), QStringLiteral("RodeZaraziResults"));
    if (!results.isEmpty() && SameFolderIgnoringCase(folder, analysisResults))
        return;
    if (!folder.isEmpty() && CommonProcs::FolderExists(folder)) {
        const QString newFolder = MakeUniqueFolderName(folder, analysisResults);
        CopyResultsFolder(folder, newFolder, QString(), false, move);
        store.Set(QStringLiteral("ResultsPath"), CommonProcs::JoinPath(newFolder, CommonProcs::FileNamePart(results)));
    }
    store.Set(QStringLiteral("TemplateTheme"), QStringLiteral("4"), true);
}

void CUpgradeMgr::MigrateBuilderMission(const CFileList::ItemPtr& item, const QString& destination)
{
    ConfigStore store;
    if (!store.Load(CommonProcs::JoinPath(item->NewPath(), item->newname())))
        return;
    const QString application = ApplicationFolder();
    const QString outputFolder = MapOldPath(store.Get(QStringLiteral("OutputDirectory"), QString()).toString());
    const QString pageName = store.Get(QStringLiteral("PageName"), QString()).toString();
    const QString page = CommonProcs::LookUpFile(CommonProcs::JoinPath(outputFolder, pageName));
    if (!outputFolder.isEmpty() && !pageName.isEmpty() && CommonProcs::FileExists(page)) {
        const QString newName = MakeUniqueFileName(application, pageName);
        m_CopiedFiles.Add(CommonProcs::FileNamePart(page), CommonProcs::FolderPart(page), CommonProcs::Extension(newName),
                          application, newName);
        modSerpcompass::FileCopy(page, CommonProcs::JoinPath(application, newName), true);
        if (newName != pageName)
            store.Set(QStringLiteral("PageName"), newName);
    }
    store.Set(QStringLiteral("OutputDirectory"), application, true);

    const QString templateWritten = store.Get(QStringLiteral("DefaultTemplate"), QString()).toString();
    const QString templatePath = templateWritten.isEmpty() ? QString() : MapOldPath(templateWritten);
    const QString shared = templatePath.isEmpty() ? QString() : NewPlaceOf(templatePath);
    if (!shared.isEmpty()) {
        store.Set(QStringLiteral("DefaultTemplate"), shared, true);
        return;
    }
    if (!m_previousTemplateDigestDone) {
        const QString old = CommonProcs::LookUpFile(CommonProcs::JoinPath(PreviousAppPath(), QStringLiteral("default-template200.htk")));
        if (!PreviousAppPath().isEmpty() && CommonProcs::FileExists(old)) {
            m_previousTemplateDigest = CHashMD5().DigestFileToHexStr(old);
            m_previousTemplateDigestDone = true;
        }
    }
    const bool exists = !templatePath.isEmpty() && CommonProcs::FileExists(templatePath);
    const bool usersOwn = exists && (m_previousTemplateDigest.isEmpty() ||
                                     CHashMD5().DigestFileToHexStr(templatePath) != m_previousTemplateDigest);
    if (usersOwn) {
        const QString newName = MakeUniqueFileName(destination, CommonProcs::FileNamePart(templatePath));
        m_CopiedFiles.Add(CommonProcs::FileNamePart(templatePath), CommonProcs::FolderPart(templatePath),
                          CommonProcs::Extension(templatePath), destination, newName);
        modSerpcompass::FileCopy(templatePath, CommonProcs::JoinPath(destination, newName), true);
        store.Set(QStringLiteral("DefaultTemplate"), CommonProcs::JoinPath(destination, newName), true);
        return;
    }
    const QString fresh = CommonProcs::JoinPath(destination, QStringLiteral("default-template400.htm"));
    if (!SameFolderIgnoringCase(destination, AppIdentity::Instance().UserDataFolder())) {
        const QString shipped = CommonProcs::LookUpFile(
            CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("default-template400.htm")));
        if (CommonProcs::FileExists(shipped))
            modSerpcompass::FileCopy(shipped, fresh, true);
    }
    if (!templatePath.isEmpty())
        m_CopiedFiles.Add(CommonProcs::FileNamePart(templatePath), CommonProcs::FolderPart(templatePath),
                          QStringLiteral("htm"), destination, QStringLiteral("default-template400.htm"));
    store.Set(QStringLiteral("DefaultTemplate"), fresh, true);
}

void CUpgradeMgr::RewriteAnalysisReferences(const CFileList::ItemPtr& item)
{
    ConfigStore store;
    if (!store.Load(CommonProcs::JoinPath(item->NewPath(), item->newname())))
        return;
    const QString page = store.Get(QStringLiteral("PageName"), QString()).toString();
    const QString newPage = page.isEmpty() ? QString() : NewPlaceOf(MapOldPath(page));
    if (!newPage.isEmpty())
        store.Set(QStringLiteral("PageName"), newPage, true);
    QString list = store.Get(QStringLiteral("ComparisonPages"), store.Get(QStringLiteral("ComparePage"), QString()))
                       .toString();
    list.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QStringList items;
    for (const QString& entry : list.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const QString moved = NewPlaceOf(MapOldPath(entry));
        items << (moved.isEmpty() ? entry : moved);
    }
    const QString joined = items.join(QStringLiteral("\r\n"));
    if (!joined.isEmpty())
        store.Set(QStringLiteral("ComparisonPages"), joined, true);
}

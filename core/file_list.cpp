#include "core/file_list.h"

#include "core/collection_index.h"
#include "core/hash_md5.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/status_line.h"

#include <QFileInfo>

namespace {

constexpr int kMaxPath = 260;
const QString kModule = QStringLiteral("CFileList");

QString KeyOf(const QString& fullPathName)
{
    return CommonModule::ToUpperCase(fullPathName);
}

} // namespace

CFileList::ItemPtr CFileList::Add(const QString& sName, const QString& sPath, const QString& sFileType,
                                  const QString& sNewPath, const QString& sNewName)
{
    auto item = std::make_shared<CFileItem>();
    item->SetName(sName);
    item->SetPath(sPath);
    item->SetFileType(sFileType);
    item->SetNewPath(sNewPath);
    item->Setnewname(sNewName);
    const QString key = KeyOf(item->FullPathName());
    if (const auto found = m_byKey.constFind(key); found != m_byKey.constEnd())
        return found.value();
    m_items.append(item);
    m_keys.append(key);
    m_byKey.insert(key, item);
    return item;
}

qsizetype CFileList::IndexOf(const QVariant& Index) const
{
    if (CollectionIndex::IsPosition(Index)) {
        bool ok = false;
        const double position = Index.toDouble(&ok);
        if (!ok || position < 1 || position > double(m_items.size()) || position != qint64(position))
            return -1;
        return qsizetype(position) - 1;
    }
    return m_keys.indexOf(KeyOf(Index.toString()));
}

CFileList::ItemPtr CFileList::Item(const QVariant& Index) const
{
    const qsizetype at = IndexOf(Index);
    return at < 0 ? nullptr : m_items.at(at);
}

namespace {

// "~" + name + lock suffix: the lock file a copy leaves beside its destination.
bool IsLockFile(const QString& name)
{
    return name.startsWith(QLatin1Char('~'))
           && name.endsWith(CommonProcs::LockFileSuffix(), Qt::CaseInsensitive);
}

} // namespace

void CFileList::Remove(const QVariant& Index)
{
    const qsizetype at = IndexOf(Index);
    if (at < 0) {
        throw AppError(5, QStringLiteral("Invalid procedure call or argument: no file %1 in the list")
                              .arg(Index.toString()),
                       QStringLiteral("CFileList.Remove"));
    }
    m_byKey.remove(m_keys.at(at));
    m_keys.removeAt(at);
    m_items.removeAt(at);
}

QList<CFileList::ItemPtr> CFileList::FileList(const QString& sPath, const QString& sFileType) const
{
    if (sPath.isEmpty() && sFileType.isEmpty())
        return m_items;
    QList<ItemPtr> chosen;
    for (const ItemPtr& item : m_items) {
        if ((!sPath.isEmpty() && CommonProcs::SameText(item->Path(), sPath))
            || (!sFileType.isEmpty() && CommonProcs::SameText(item->FileType(), sFileType)))
            chosen.append(item);
    }
    return chosen;
}

void CFileList::AddFilesFromDirectory(const QString& sDirectory, bool bIncludeSubDirs, const QString& sMasks,
                                      const QString& sCopyDestinationFolder,
                                      const QString& sStatusDescription, bool bAllowFileNameTruncation)
{
    AddFiles(sDirectory, bIncludeSubDirs, &sMasks, sCopyDestinationFolder, sStatusDescription,
             bAllowFileNameTruncation);
}

void CFileList::AddFilesFromDirectory(const QString& sDirectory, bool bIncludeSubDirs)
{
    AddFiles(sDirectory, bIncludeSubDirs, nullptr, {}, {}, false);
}

void CFileList::AddFiles(const QString& sDirectory, bool bIncludeSubDirs, const QString* sMasks,
                         const QString& sCopyDestinationFolder, const QString& sStatusDescription,
                         bool bAllowFileNameTruncation)
{
    TraceScope trace(kModule, QStringLiteral("Sub AddFilesFromDirectory"),
                     {{QStringLiteral("sDirectory"), sDirectory},
                      {QStringLiteral("bIncludeSubDirs"), bIncludeSubDirs},
                      {QStringLiteral("sMasks"), sMasks ? *sMasks : QStringLiteral("(none)")},
                      {QStringLiteral("sCopyDestinationFolder"), sCopyDestinationFolder}});
    if (sDirectory.isEmpty() || (sMasks == nullptr && m_maskList.isEmpty()))
        return;
    QString masks = sMasks ? *sMasks : QString();
    if (masks.isEmpty() && m_maskList.isEmpty())
        masks = QStringLiteral("*.*");
    const bool setsMaskList = !masks.isEmpty();
    if (setsMaskList)
        m_maskList = masks.split(QLatin1Char(';'));

    try {
        const QString directory = CommonProcs::StripTrailingSeparator(sDirectory);
        const QString destination = sCopyDestinationFolder.isEmpty()
                                        ? QString()
                                        : CommonProcs::StripTrailingSeparator(sCopyDestinationFolder);
        const QString separator = CommonProcs::Separator();

        for (const QString& mask : std::as_const(m_maskList)) {
            CommonProcs::FindState state;
            int attributes = 0;
            for (QString name = CommonProcs::FindFile(directory + separator + mask, state, &attributes);
                 !name.isEmpty(); name = CommonProcs::FindFile(QString(), state, &attributes)) {
                CommonProcs::YieldEvents("FileList folders");
                // Folders, and the lock files that guard copies, are not part of a file list.
                if ((attributes & CommonProcs::AttrFolder) || IsLockFile(name))
                    continue;
                Add(name, directory, CommonProcs::Extension(name));
                ++m_fileCount;
                GlobalModule::SetStatus(QString::number(m_fileCount) + QStringLiteral(" files copied ")
                                            + sStatusDescription,
                                        0, 0, false, false);
                if (destination.isEmpty())
                    continue;
                QString target = name;
                const QString targetPath = destination + separator + target;
                if (bAllowFileNameTruncation && targetPath.size() >= kMaxPath) {
                    target = CHashMD5().DigestStrToHexStr(targetPath) + QLatin1Char('.')
                             + CommonProcs::Extension(name);
                }
                modSerpcompass::FileCopy(directory + separator + name, destination + separator + target, true);
            }
        }

        if (bIncludeSubDirs) {
            CommonProcs::FindState state;
            int attributes = 0;
            for (QString name = CommonProcs::FindFile(directory + separator + QStringLiteral("*.*"), state,
                                                      &attributes);
                 !name.isEmpty(); name = CommonProcs::FindFile(QString(), state, &attributes)) {
                CommonProcs::YieldEvents("FileList files");
                if (!(attributes & CommonProcs::AttrFolder) || name == QLatin1String(".")
                    || name == QLatin1String(".."))
                    continue;
                // A linked folder may lead back up the tree: it is not walked.
                if (QFileInfo(directory + separator + name).isSymLink())
                    continue;
                const QString empty;
                AddFiles(directory + separator + name, true, &empty,
                         destination.isEmpty() ? QString() : CommonProcs::JoinPath(destination, name), {},
                         bAllowFileNameTruncation);
            }
        }
    } catch (const std::exception& error) {
        if (setsMaskList) {
            m_maskList.clear();
            m_fileCount = 0;
        }
        trace.ReportOrRethrow(error);
        return;
    }
    if (setsMaskList) {
        m_maskList.clear();
        m_fileCount = 0;
    }
}

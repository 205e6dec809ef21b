#pragma once

#include "core/file_item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The files of a folder tree that match a list of masks, each filed once
// under its full path (compared without regard to letter case) in the order
// found, optionally copied into a destination tree as they are found.
class CFileList {
public:
    using ItemPtr = std::shared_ptr<CFileItem>;

    // Files a new item under its full path and returns it; when an item with
    // that full path is already filed, returns that one unchanged.
    ItemPtr Add(const QString& sName, const QString& sPath, const QString& sFileType,
             const QString& sNewPath = {}, const QString& sNewName = {});
    // The item under a full path (text) or at a 1-based position (number);
    // nullptr when there is none.
    ItemPtr Item(const QVariant& Index) const;
    qint32 Count() const { return qint32(m_items.size()); }
    // Removes the item under the key or at the position; AppError when there is none.
    void Remove(const QVariant& Index);
    // The items in order.
    const QList<ItemPtr>& NewEnum() const { return m_items; }

    // Adds the files of sDirectory that match the masks (";"-separated, "*.*"
    // when empty), mask by mask, then those of its sub-folders depth first when
    // bIncludeSubDirs. With a destination folder each file found is copied
    // there (sub-folders mirrored); with bAllowFileNameTruncation a target path
    // of 260 characters or more is named by the MD5 digest of that path and the
    // file's extension. The status line counts the files found.
    void AddFilesFromDirectory(const QString& sDirectory, bool bIncludeSubDirs, const QString& sMasks,
                               const QString& sCopyDestinationFolder = {},
                               const QString& sStatusDescription = {}, bool bAllowFileNameTruncation = false);
    // The same with the masks left out: the mask list of the run in progress
    // goes on; outside a run nothing is done.
    void AddFilesFromDirectory(const QString& sDirectory, bool bIncludeSubDirs);

    // With neither filter, all items; otherwise the items whose Path equals
    // sPath or whose FileType equals sFileType (non-empty filters only,
    // compared without regard to letter case), in list order.
    QList<ItemPtr> FileList(const QString& sPath = {}, const QString& sFileType = {}) const;

private:
    void AddFiles(const QString& sDirectory, bool bIncludeSubDirs, const QString* sMasks,
                  const QString& sCopyDestinationFolder, const QString& sStatusDescription,
                  bool bAllowFileNameTruncation);
    qsizetype IndexOf(const QVariant& Index) const;

    QList<ItemPtr> m_items;
    // The key each item is filed under, upper-cased, beside m_items; and the
    // items by that key.
    QStringList m_keys;
    QHash<QString, ItemPtr> m_byKey;
    QStringList m_maskList;
    qint32 m_fileCount = 0;
};

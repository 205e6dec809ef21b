#pragma once

#include "core/data_store.h"

#include <QString>

// The pages that wait to be uploaded, one queue per web site domain, kept
// across runs in "UploadQueue.dat" (a data store opened for several program
// instances at once: its lock and merge keep each other's changes). Changes
// stay in memory until Save or the object goes away, and are written only
// when there are any; a save that fails keeps them marked, so the next Save
// tries again.
class CUploadQueues {
public:
    // What FillPageList fills: any list that can be emptied and appended to.
    class PageList {
    public:
        virtual ~PageList() = default;
        virtual void Clear() = 0;
        virtual void AddItem(const QString& item) = 0;
    };

    // The file in the user data folder (the program's folder is not ours to write).
    CUploadQueues();
    // The file in the given folder.
    explicit CUploadQueues(const QString& folder);
    ~CUploadQueues();
    CUploadQueues(const CUploadQueues&) = delete;
    CUploadQueues& operator=(const CUploadQueues&) = delete;

    static QString FileNameOnly() { return QStringLiteral("UploadQueue.dat"); }

    void Save();
    void AddPage(const QString& sPageName, const QString& sDomain);
    void RemovePage(const QString& sPageName, const QString& sDomain);
    void RemoveAllPages(const QString& sDomain);
    qint32 GetPageCount(const QString& sDomain);
    bool PageExists(const QString& sDomain, const QString& sPage);
    void FillPageList(const QString& sDomain, PageList& lst, bool bClearFirst);
    QString FileName() const { return m_store.FileName(); }
    bool Changed() const { return m_bChanged; }

private:
    void Open(const QString& folder);

    CDataStore m_store;
    bool m_bChanged = false;
};

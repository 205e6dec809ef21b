#include "mail_ftp/upload_queues.h"

#include "platform/app_identity.h"
#include "platform/trace_log.h"

#include <QDir>

CUploadQueues::CUploadQueues()
{
    Open(AppIdentity::Instance().UserDataFolder());
}

CUploadQueues::CUploadQueues(const QString& folder)
{
    Open(folder);
}

void CUploadQueues::Open(const QString& folder)
{
    TraceScope trace(QStringLiteral("CUploadQueues"), QStringLiteral("Sub Class_Initialize"), {{"folder", folder}});
    m_store.SetFileName(QDir(folder).filePath(FileNameOnly()));
    // A store that cannot be read leaves the queues empty; the store reports why.
    m_store.Load(true);
    m_bChanged = false;
}

CUploadQueues::~CUploadQueues()
{
    try {
        Save();
    } catch (...) {
        // Nothing may leave a destructor; the store has reported its failure.
    }
}

void CUploadQueues::Save()
{
    if (!m_bChanged)
        return;
    // A failed save keeps the changes marked, so that they reach the file later.
    if (m_store.Save(false, false))
        m_bChanged = false;
}

void CUploadQueues::AddPage(const QString& sPageName, const QString& sDomain)
{
    // The store keeps its cursor on an empty name: the page would land in another domain.
    if (sDomain.trimmed().isEmpty())
        return;
    if (m_store.AddRecord(sDomain))
        m_bChanged = true;
    if (m_store.BadRecord())
        return;
    if (m_store.AddField(sPageName))
        m_bChanged = true;
}

void CUploadQueues::RemovePage(const QString& sPageName, const QString& sDomain)
{
    m_store.FindRecord(sDomain);
    if (!m_store.BadRecord())
        m_bChanged = m_store.DeleteField(sPageName) || m_bChanged;
}

void CUploadQueues::RemoveAllPages(const QString& sDomain)
{
    m_store.FindRecord(sDomain);
    if (!m_store.BadRecord())
        m_bChanged = m_store.DeleteAllFields() || m_bChanged;
}

qint32 CUploadQueues::GetPageCount(const QString& sDomain)
{
    m_store.FindRecord(sDomain);
    return m_store.BadRecord() ? 0 : m_store.FieldCount();
}

bool CUploadQueues::PageExists(const QString& sDomain, const QString& sPage)
{
    m_store.FindRecord(sDomain);
    if (m_store.BadRecord())
        return false;
    m_store.FindField(sPage);
    return !m_store.BadField();
}

void CUploadQueues::FillPageList(const QString& sDomain, PageList& lst, bool bClearFirst)
{
    if (bClearFirst)
        lst.Clear();
    m_store.FindRecord(sDomain);
    if (m_store.BadRecord())
        return;
    m_store.FirstField();
    while (!m_store.BadField()) {
        lst.AddItem(m_store.FieldName());
        m_store.NextField();
    }
}

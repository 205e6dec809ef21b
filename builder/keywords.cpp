#include "builder/keywords.h"

#include "core/data_store.h"
#include "engines/results_file_naming.h"
#include "engines/root_domain.h"
#include "platform/common_procs.h"
#include "services/global_stores.h"

namespace {
const QString kSeparator = QStringLiteral("{@}");
}

CKeywords::CKeywords() : m_store(std::make_unique<CDataStore>()) {}

CKeywords::~CKeywords() = default;

QString CKeywords::GetFileName(const QString& sDomain)
{
    QString root = MissionModule::GetRootDomain(sDomain);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return CommonProcs::LookUpFile(CommonProcs::JoinPath(
        GlobalModule::DataFolder(),
        QStringLiteral("Keyword-") + modSerpcompass::MakeValidFilename(root) + QStringLiteral(".dat")));
}

void CKeywords::SetDomain(const QString& domain)
{
    m_domain = domain.trimmed();
    const QString path = GetFileName(m_domain);
    if (m_store->FileName().compare(path, Qt::CaseInsensitive) == 0)
        return;
    if (!m_store->FileName().isEmpty() && m_changed)
        m_store->Save(false, false);
    m_changed = false;
    m_store->Clear();
    m_store->SetFileName(path);
    if (!path.isEmpty())
        m_store->Load(true);
}

bool CKeywords::Save()
{
    if (!m_changed || m_store->FileName().isEmpty())
        return true;
    const bool saved = m_store->Save(false, false);
    if (saved)
        m_changed = false;
    return saved;
}

bool CKeywords::HasEngine(const QString& sList, const QString& sEngine)
{
    if (sList.isEmpty())
        return false;
    for (const QString& part : sList.split(kSeparator)) {
        if (part.compare(sEngine, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CKeywords::AddEngine(const QString& sEngine)
{
    QString value = m_store->FieldValue();
    if (HasEngine(value, sEngine))
        return false;
    if (!value.isEmpty())
        value += kSeparator;
    value += sEngine;
    m_store->SetFieldValue(value);
    return true;
}

void CKeywords::AddKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine)
{
    const bool newRecord = m_store->AddRecord(sKeyword);
    const bool newField = m_store->AddField(sPageName);
    if (m_store->BadField())
        return;
    const bool newEngine = AddEngine(sEngine);
    if (newRecord || newField || newEngine)
        m_changed = true;
}

void CKeywords::DeleteKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine)
{
    m_store->FindRecord(sKeyword);
    if (m_store->BadRecord())
        return;
    m_store->FindField(sPageName);
    if (m_store->BadField())
        return;
    const QString value = m_store->FieldValue();
    if (sEngine.isEmpty() || value.isEmpty())
        return;
    QStringList parts = value.split(kSeparator);
    qsizetype found = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).compare(sEngine, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    if (parts.size() == 1) {
        if (m_store->FieldCount() == 1)
            m_store->DeleteRecord(m_store->RecordName());
        else
            m_store->DeleteField(sPageName);
    } else {
        parts.removeAt(found);
        m_store->SetFieldValue(parts.join(kSeparator));
    }
    m_changed = true;
}

QStringList CKeywords::GetPageList(const QString& sKeyword, const QString& sEngine)
{
    QStringList list;
    m_store->FindRecord(sKeyword);
    if (m_store->BadRecord())
        return list;
    for (m_store->FirstField(); !m_store->BadField(); m_store->NextField()) {
        if (sEngine.isEmpty() || HasEngine(m_store->FieldValue(), sEngine))
            list.append(m_store->FieldName());
    }
    return list;
}

QStringList CKeywords::GetKeywordList(const QString& sPageName, const QString& sEngine)
{
    QStringList list;
    for (m_store->FirstRecord(); !m_store->BadRecord(); m_store->NextRecord()) {
        m_store->FindField(sPageName);
        if (m_store->BadField())
            continue;
        if (sEngine.isEmpty() || HasEngine(m_store->FieldValue(), sEngine))
            list.append(m_store->RecordName());
    }
    return list;
}

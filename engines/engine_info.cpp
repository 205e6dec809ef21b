#include "engines/engine_info.h"

#include "services/global_stores.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"

namespace {

const QString Unknown = QStringLiteral("<Unknown>");

// The number of a stored text that must be a number (a conversion error otherwise).
double NumberOf(const QString& text)
{
    return Compat::TextToDouble(text, QLatin1Char('.'), QLatin1Char(','));
}

QString EngineDefinition(const QString& key, const QString& defaultValue)
{
    return GlobalModule::EngineConfig().Get(key, defaultValue).toString();
}

} // namespace

QString CEngineInfo::EngineValue(const QString& setting, const QString& defaultValue) const
{
    return EngineDefinition(m_EngineKey + setting, defaultValue);
}

void CEngineInfo::SetEngineName(const QString& value)
{
    m_EngineName = value;
    m_EngineKey = CommonProcs::EngineKey(value);
}

double CEngineInfo::ImportanceSortAdjuster()
{
    if (!m_ImportanceSortAdjuster)
        m_ImportanceSortAdjuster = Compat::Val(EngineValue(QStringLiteral("ImportanceSortAdjuster"), QStringLiteral("0.0")));
    return *m_ImportanceSortAdjuster;
}

qint32 CEngineInfo::ImportanceTier()
{
    if (!m_ImportanceTier) {
        QString tier = EngineValue(QStringLiteral("ImportanceTier"), Unknown);
        if (tier == Unknown) {
            qint32 lowest = 999;
            bool found = false;
            LoadSubmissionEngines();
            for (const QString& name : m_SubmissionEngines) {
                const QString value =
                    EngineDefinition(CommonProcs::EngineKey(name) + QStringLiteral("ImportanceTier"), Unknown);
                if (value == Unknown)
                    continue;
                const qint32 number = Compat::CLng(NumberOf(value));
                if (number < lowest) {
                    lowest = number;
                    found = true;
                }
            }
            tier = found ? QString::number(lowest) : QStringLiteral("2");
        }
        m_ImportanceTier = Compat::CLng(Compat::Val(tier));
    }
    return *m_ImportanceTier;
}

qint32 CEngineInfo::EngineType()
{
    if (!m_EngineType)
        m_EngineType = Compat::CLng(Compat::Val(EngineValue(QStringLiteral("Type"), QStringLiteral("1"))));
    return *m_EngineType;
}

qint32 CEngineInfo::Importance()
{
    if (!m_Importance)
        m_Importance = Compat::CLng(Compat::Val(EngineValue(QStringLiteral("Importance"), QStringLiteral("1"))));
    return *m_Importance;
}

QString CEngineInfo::Region()
{
    if (!m_Region)
        m_Region = EngineValue(QStringLiteral("Region"), QStringLiteral("Global"));
    return *m_Region;
}

QString CEngineInfo::SubmitLimit()
{
    if (!m_SubmitLimit)
        m_SubmitLimit = GlobalModule::GetMaxPages(m_EngineKey);
    return *m_SubmitLimit;
}

void CEngineInfo::SetSubmitLimit(const QString& value)
{
    SubmitLimit();
    m_SubmitLimit = value;
}

QString CEngineInfo::Popularity()
{
    if (!m_Popularity) {
        QString popularity = EngineValue(QStringLiteral("LinkPopularity"), Unknown);
        if (popularity == Unknown) {
            double sum = 0;
            LoadSubmissionEngines();
            for (const QString& name : m_SubmissionEngines)
                sum += NumberOf(EngineDefinition(CommonProcs::EngineKey(name) + QStringLiteral("LinkPopularity"),
                                                 QStringLiteral("0")));
            if (sum > 0)
                popularity = Compat::NumberToText(sum);
        }
        m_Popularity = popularity;
    }
    return *m_Popularity;
}

QString CEngineInfo::Comments()
{
    if (!m_Comments)
        m_Comments = EngineValue(QStringLiteral("Comments"), QString());
    return *m_Comments;
}

QString CEngineInfo::AlexaRating()
{
    if (!m_AlexaRating) {
        QString rating = EngineValue(QStringLiteral("AlexaRating"), Unknown);
        if (rating == Unknown) {
            double smallest = 0;
            LoadSubmissionEngines();
            for (const QString& name : m_SubmissionEngines) {
                const double value = NumberOf(
                    EngineDefinition(CommonProcs::EngineKey(name) + QStringLiteral("AlexaRating"), QStringLiteral("0")));
                if (value > 0 && (smallest == 0 || value < smallest))
                    smallest = value;
            }
            if (smallest > 0)
                rating = Compat::NumberToText(smallest);
        }
        m_AlexaRating = rating;
    }
    return *m_AlexaRating;
}

void CEngineInfo::LoadSubmissionEngines()
{
    if (m_SubmissionEngineListString)
        return;
    const QString text = GlobalModule::GetEnginesForSubmitterName(m_EngineName);
    m_SubmissionEngineListString = text;
    m_SubmissionEngines.clear();
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        if (!name.isEmpty())
            m_SubmissionEngines.append(name);
    }
}

QString CEngineInfo::SubmissionEngineList(qint32 nIndex)
{
    if (nIndex < 1 || nIndex > m_SubmissionEngines.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CEngineInfo"));
    return m_SubmissionEngines.at(nIndex - 1);
}

QString CEngineInfo::SubmissionEngineListString()
{
    LoadSubmissionEngines();
    return *m_SubmissionEngineListString;
}

qint32 CEngineInfo::SubmissionEngineListCount()
{
    LoadSubmissionEngines();
    return static_cast<qint32>(m_SubmissionEngines.size());
}

bool CEngineInfo::CountThisSubmitterEngine()
{
    if (!m_CountThisSubmitterEngine)
        m_CountThisSubmitterEngine =
            Compat::Val(GlobalModule::SubmitterConfig()
                            .Get(m_EngineKey + QStringLiteral("DontCountEngine"), QStringLiteral("0"))
                            .toString())
            == 0;
    return *m_CountThisSubmitterEngine;
}

#include "tests/support/recording_critic_report.h"

#include <QFile>

namespace {

QString CriticReportFlag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString CriticReportObject(const void* object)
{
    return object ? QStringLiteral("<object>") : QStringLiteral("<none>");
}

class RecordingCriticReport : public IReportsCriticReport {
public:
    RecordingCriticReport(std::shared_ptr<RecordedCriticReport> record,
                          const std::function<bool(RecordedCriticReport&)>& onCreate)
        : m_record(std::move(record)), m_onCreate(onCreate)
    {
    }

    void SetFileName(const QString& value) override
    {
        m_record->fileName = value;
        Note(QStringLiteral("FileName"), value);
    }
    void SetParent(CCriticAnalyzer* value) override
    {
        m_record->parent = value;
        Note(QStringLiteral("Parent"), CriticReportObject(value));
    }
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override
    {
        Note(QStringLiteral("CommonInfo"), CriticReportObject(value.get()));
        m_record->commonInfo = std::move(value);
    }
    void Setinfo(CAnalyzerInfo* value) override
    {
        m_record->info = value;
        Note(QStringLiteral("info"), CriticReportObject(value));
    }
    void SetDocProps(CCriticDocuments* value) override
    {
        m_record->docProps = value;
        Note(QStringLiteral("DocProps"), CriticReportObject(value));
    }
    void SetCriticStatistics(CDataStore* value) override
    {
        m_record->criticStatistics = value;
        Note(QStringLiteral("CriticStatistics"), CriticReportObject(value));
    }
    void SetTopXLinkPopAvg(qint32 value) override
    {
        m_record->topXLinkPopAvg = value;
        Note(QStringLiteral("TopXLinkPopAvg"), QString::number(value));
    }
    void SetTopXPages(CCriticComparisonPages* value) override
    {
        m_record->topXPages = value;
        Note(QStringLiteral("TopXPages"), CriticReportObject(value));
    }
    void SetInvalidMainFile(bool value) override
    {
        m_record->invalidMainFile = value;
        Note(QStringLiteral("InvalidMainFile"), CriticReportFlag(value));
    }
    void SetInvalidCompareFile(bool value) override
    {
        m_record->invalidCompareFile = value;
        Note(QStringLiteral("InvalidCompareFile"), CriticReportFlag(value));
    }
    void SetReportSettings(IReportSettings* value) override
    {
        m_record->reportSettings = value;
        Note(QStringLiteral("ReportSettings"), CriticReportObject(value));
    }
    bool Create() override
    {
        m_record->created = true;
        if (m_onCreate) {
            m_record->result = m_onCreate(*m_record);
        } else {
            QFile file(m_record->fileName);
            m_record->result = file.open(QIODevice::WriteOnly) && file.write("<html>analysis</html>") > 0;
        }
        return m_record->result;
    }

private:
    void Note(const QString& name, const QString& value) { m_record->properties << name + u'=' + value; }

    std::shared_ptr<RecordedCriticReport> m_record;
    std::function<bool(RecordedCriticReport&)> m_onCreate;
};

} // namespace

RecordingCriticReports::RecordingCriticReports()
{
    ModAnalyzer::SetCriticReportMaker([this]() -> std::unique_ptr<IReportsCriticReport> {
        auto record = std::make_shared<RecordedCriticReport>();
        Reports << record;
        return std::make_unique<RecordingCriticReport>(record, OnCreate);
    });
}

RecordingCriticReports::~RecordingCriticReports()
{
    ModAnalyzer::SetCriticReportMaker({});
}

QStringList RecordingCriticReports::PropertyNames(const RecordedCriticReport& report)
{
    QStringList names;
    for (const QString& property : report.properties)
        names << property.section(u'=', 0, 0);
    return names;
}

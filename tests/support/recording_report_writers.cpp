#include "tests/support/recording_report_writers.h"

#include "reports/reports_keyword_matches.h"
#include "reports/reports_results.h"
#include "reports/reports_url_matches.h"

#include <QFile>

namespace {

class RecordingWriter : public IReportWriter {
public:
    RecordingWriter(std::shared_ptr<RecordedWriter> record, RecordingWriterFactory& factory)
        : m_record(std::move(record)),
          m_factory(factory)
    {
    }

    void SetFileName(const QString& value) override
    {
        m_record->fileName = value;
        Note(QStringLiteral("FileName"), value);
    }
    void SetMissionIndex(qint32 value) override { Note(QStringLiteral("MissionIndex"), QString::number(value)); }
    void SetMissionForm(IMissionReportForm* value) override
    {
        Note(QStringLiteral("MissionForm"), value ? QStringLiteral("<form>") : QStringLiteral("<none>"));
    }
    void SetReportSettings(IReportSettings* value) override
    {
        Note(QStringLiteral("ReportSettings"), value ? QStringLiteral("<settings>") : QStringLiteral("<none>"));
    }
    void SetDetailReport(const QString& value) override { Note(QStringLiteral("DetailReport"), value); }
    void SetEngineIndex(qint32 value) override
    {
        m_record->engineIndex = value;
        Note(QStringLiteral("EngineIndex"), QString::number(value));
    }
    void SetReportVersion(qint32 value) override { Note(QStringLiteral("ReportVersion"), QString::number(value)); }
    void SetKeywordMatches(std::shared_ptr<CReportsKeywordMatches> value) override
    {
        Note(QStringLiteral("KeywordMatches"), Count(value ? value->Count() : -1));
        m_record->keywordMatches = std::move(value);
    }
    void SetUrlMatches(std::shared_ptr<CReportsUrlMatches> value) override
    {
        Note(QStringLiteral("UrlMatches"), Count(value ? value->Count() : -1));
        m_record->urlMatches = std::move(value);
    }
    void SetReportResults(std::shared_ptr<CReportsResults> value) override
    {
        Note(QStringLiteral("ReportResults"), Count(value ? value->Count() : -1));
        m_record->reportResults = std::move(value);
    }
    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override
    {
        Note(QStringLiteral("PreviousResults"), Count(value ? value->Count() : -1));
        m_record->previousResults = std::move(value);
    }
    void SetVisibilityStats(std::shared_ptr<CReportsVisibilityStatistics> value) override
    {
        Note(QStringLiteral("VisibilityStats"), value ? QStringLiteral("<statistics>") : QStringLiteral("<none>"));
        m_record->visibilityStats = std::move(value);
    }
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override
    {
        Note(QStringLiteral("CommonInfo"), value ? QStringLiteral("<common>") : QStringLiteral("<none>"));
        m_record->commonInfo = std::move(value);
    }
    void SetReportSearchList(EngineCollection* value) override
    {
        Note(QStringLiteral("ReportSearchList"), Count(value ? value->Count() : -1));
        m_record->searchList = value;
    }
    void SetReportsDirectory(const QString& value) override { Note(QStringLiteral("ReportsDirectory"), value); }
    void SetHistoryFile(const QString& value) override { Note(QStringLiteral("HistoryFile"), value); }
    void SetParent(CReports* value) override
    {
        m_record->parent = value;
        Note(QStringLiteral("Parent"), value ? QStringLiteral("<driver>") : QStringLiteral("<none>"));
    }

    bool Create() override
    {
        m_record->created = true;
        m_record->rowsAtCreate = m_record->reportResults ? m_record->reportResults->Count() : -1;
        bool result = true;
        if (m_factory.OnCreate) {
            result = m_factory.OnCreate(*m_record);
        } else {
            QFile file(m_record->fileName);
            result = file.open(QIODevice::WriteOnly) && file.write("<html>report</html>") > 0;
        }
        m_record->result = result;
        return result;
    }

    void Cancel() override { m_record->cancelled = true; }

private:
    static QString Count(qint32 n) { return n < 0 ? QStringLiteral("<none>") : QStringLiteral("<%1>").arg(n); }
    void Note(const QString& name, const QString& value) { m_record->properties << name + QLatin1Char('=') + value; }

    std::shared_ptr<RecordedWriter> m_record;
    RecordingWriterFactory& m_factory;
};

} // namespace

std::unique_ptr<IReportWriter> RecordingWriterFactory::CreateWriter(ReportWriterKind kind)
{
    if (Missing.contains(kind))
        return nullptr;
    auto record = std::make_shared<RecordedWriter>();
    record->kind = kind;
    Writers.append(record);
    return std::make_unique<RecordingWriter>(record, *this);
}

QList<std::shared_ptr<RecordedWriter>> RecordingWriterFactory::OfKind(ReportWriterKind kind) const
{
    QList<std::shared_ptr<RecordedWriter>> writers;
    for (const auto& writer : Writers) {
        if (writer->kind == kind)
            writers << writer;
    }
    return writers;
}

QStringList RecordingWriterFactory::PropertyNames(const RecordedWriter& writer)
{
    QStringList names;
    for (const QString& property : writer.properties)
        names << property.section(QLatin1Char('='), 0, 0);
    return names;
}

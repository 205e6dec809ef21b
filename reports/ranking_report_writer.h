#pragma once

#include "reports/ireport_writer.h"
#include "reports/report_writer.h"

#include <QString>
#include <QVariant>
#include <memory>

class CReportsCommonInfo;
class CReportsResults;
class IReportSettings;
class ReportOutput;

// What the Engine Summary, Keyword Summary, Page and Keyword and Alert writers
// share as the driver sees them: the frame's Create and Cancel, the file name
// and mission, the report settings that name the template, the run's rows and
// the common report information.
class RankingReportWriter : public ReportWriter, public IReportWriter {
public:
    using ReportWriter::ReportWriter;

    bool Create() override { return ReportWriter::Create(); }
    void Cancel() override { ReportWriter::Cancel(); }
    void SetFileName(const QString& value) override { ReportWriter::SetFileName(value); }
    void SetMissionIndex(qint32 value) override { ReportWriter::SetMissionIndex(value); }
    void SetReportSettings(IReportSettings* value) override { m_ReportSettings = value; }
    void SetReportResults(std::shared_ptr<CReportsResults> value) override;
    void SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value) override;

protected:
    // The template of this report in the chosen theme.
    QVariant TemplateReference() override;
    // ThrottledYield for a pass that writes a line per row: the clock is read
    // on the first row and then once per RowsPerClockRead rows, as a row costs
    // less than reading it.
    void RowYield()
    {
        if (m_rowsUntilClock-- > 0)
            return;
        m_rowsUntilClock = RowsPerClockRead - 1;
        ThrottledYield();
    }
    static constexpr qint32 RowsPerClockRead = 32;

    // The "DATASET" script array of the Engine Summary and Keyword Summary: a
    // line per row of the user's site with a page found (any such row when
    // the mission lists keywords without one), in row order, with the engine
    // then the keyword (engineFirst) or the other way round, then the
    // address, position, previous position and change. With
    // ConciseTopPageOnly a row whose keyword is that of the row before (with
    // keywordOfAnyRow) or of the line before is left out.
    struct DataSetTexts {
        bool EngineFirst;
        bool KeywordOfAnyRow;
        bool Suppressed;
        QString NotInFirst;
        QString NotMeasured;
    };
    void WriteRowsDataSet(ReportOutput& out, const DataSetTexts& texts);

    IReportSettings* m_ReportSettings = nullptr;
    std::shared_ptr<CReportsResults> m_ReportResults;
    std::shared_ptr<CReportsCommonInfo> m_CommonInfoRef;

private:
    qint32 m_rowsUntilClock = 0;
};

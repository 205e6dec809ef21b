/*
 * Fills in the menu page that links a Submitter run's current report and the archived reports of
 * earlier runs. The submitter form supplies the settings, the switches and the file names; the
 * archive list comes from the results folder, with the run date decoded from each file name.
 * RepeatBlock turns that list into rows, ReplaceTag prints page and row values, and IfCondition
 * answers the template's tests. The list is read once and kept, so the count test and the rows
 * agree, and SetSubmitterForm has to come before the report is made.
 */
#include "submitter/reports_submitter_menu_report.h"

#include "submitter/isubmit_reports_form.h"

#include "core/company_info.h"
#include "core/dealer_info.h"
#include "engines/results_file_naming.h"
#include "missions/ireport_settings.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "services/compat.h"

#include <QDir>
#include <QMap>
#include <QUrl>

namespace {

const QString kClass = QStringLiteral("CReportsSubmitterMenuReport");

} // namespace

CReportsSubmitterMenuReport::CReportsSubmitterMenuReport()
    : ReportWriter(kClass, QStringLiteral("Submitter Results"), 13)
{
}

CReportsSubmitterMenuReport::~CReportsSubmitterMenuReport() = default;

// Needs both a form and its report settings; with either one null it throws error 91, since there
// is nothing to look the template up in.
QVariant CReportsSubmitterMenuReport::TemplateReference()
{
    IReportSettings* settings = m_form ? m_form->ReportSettings() : nullptr;
    if (!settings)
        throw AppError(91, QStringLiteral("Object variable not set: the report settings"), kClass);
    return settings->ReportTemplate(TemplateNumber());
}

void CReportsSubmitterMenuReport::PrepareReport()
{
    // Common info that is already set is kept. Otherwise one is made here, and m_commonInfo holds
    // it because the base class is handed only a raw pointer.
    if (!CommonInfo()) {
        m_commonInfo = std::make_shared<CReportsCommonInfo>();
        ReportWriter::SetCommonInfo(m_commonInfo.get());
    }
}

const QList<CReportsSubmitterMenuReport::ArchivedReport>& CReportsSubmitterMenuReport::ArchivedReports()
{
    // Without a form the list is empty and m_archivedLoaded stays false, so a form set later still
    // gets its folder read.
    if (m_archivedLoaded || !m_form)
        return m_archived;
    const QString mask = m_form->GetSubmitResultFilename(6, 0, -1);
    const QDir folder(CommonProcs::FolderPart(mask));
    QMap<QString, ArchivedReport> byKey;
    for (const QString& name : folder.entryList({CommonProcs::FileNamePart(mask)}, QDir::Files, QDir::Name)) {
        // The run date is what follows the last underscore once the extension is cut off:
        // a_b_XYZ.htm gives XYZ. A name without an underscore is decoded whole.
        QString stamp = name;
        if (stamp.contains(QLatin1Char('.')))
            stamp = stamp.left(stamp.lastIndexOf(QLatin1Char('.')));
        if (stamp.contains(QLatin1Char('_')))
            stamp = stamp.mid(stamp.lastIndexOf(QLatin1Char('_')) + 1);
        const double date = modSerpcompass::Base36StampToDate(stamp.trimmed());
        // The key sorts as text in date order, so the map's values come out oldest first. Names
        // whose dates fall in the same second share a key, and the first in name order is kept.
        const QString key = OleDate::ToDateTime(date).toString(QStringLiteral("yyyyMMddHHmmss"));
        if (!byKey.contains(key))
            byKey.insert(key, {name, date});
    }
    m_archived = byKey.values();
    m_archivedLoaded = true;
    return m_archived;
}

bool CReportsSubmitterMenuReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    if (name != QLatin1String("ARCHIVEDREPORTS"))
        return false;
    const QList<ArchivedReport> reports = ArchivedReports();
    qint32 item = 0;
    // Walks the list from its end, so ItemValue 1 is the newest report. The index is signed: for
    // an empty list it starts at -1 and the loop is passed over.
    for (qsizetype i = reports.size() - 1; i >= 0; --i) {
        ReportRow row;
        row.Set(QStringLiteral("ItemValue"), ++item);
        row.SetLink(QStringLiteral("Url"), QString::fromLatin1(QUrl::toPercentEncoding(reports.at(i).fileName)));
        row.Set(QStringLiteral("RunDate"), reports.at(i).runDate);
        WalkRow(std::move(row), node, out);
    }
    return true;
}

bool CReportsSubmitterMenuReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)out;
    const auto dateOr = [&node](double date, const char* named) {
        const QString format = node.DateFormat();
        return ReportEscaping::HtmlText(
            Compat::FormatDate(date, format.isEmpty() ? QString::fromLatin1(named) : format));
    };
    if (name == QLatin1String("REPORTNAME") || name == QLatin1String("REPORTTITLE")) {
        value = ReportEscaping::HtmlText(ReportNameText());
    } else if (name == QLatin1String("REPORTDATE")) {
        value = dateOr(Clock::Instance().NowOleDate(), "Long Date");
    } else if (name == QLatin1String("REPORTTIME")) {
        value = dateOr(Clock::Instance().NowOleDate(), "Medium Time");
    } else if (name == QLatin1String("FAQURL")) {
        value = ReportEscaping::LinkHref(CCompanyInfo::Instance().FaqURL());
    } else if (name == QLatin1String("SUPPORTEMAIL")) {
        const QString dealer = CDealerInfo::Instance().Email();
        value = ReportEscaping::HtmlText(dealer.isEmpty() ? CCompanyInfo::Instance().HelpEmail() : dealer);
    } else if (name == QLatin1String("CURRENTRESULTSURL")) {
        const QString report = m_form ? CommonProcs::FileNamePart(m_form->GetSubmitResultFilename(0, 0, -1)) : QString();
        value = ReportEscaping::LinkHref(QString::fromLatin1(QUrl::toPercentEncoding(report)), true);
    } else if (name == QLatin1String("RUNDATE") && CurrentRow() && RowHas(QStringLiteral("RunDate"))) {
        // Answered only inside a row that carries RunDate; elsewhere the tag falls through to
        // false.
        value = dateOr(RowValue(QStringLiteral("RunDate")).toDouble(), "General Date");
    } else {
        return false;
    }
    return true;
}

bool CReportsSubmitterMenuReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    bool state = false;
    if (condition == QLatin1String("SUPPRESSMENTIONOFSERPCOMPASS"))
        state = m_form && m_form->HideSerpcompass();
    else if (condition == QLatin1String("ARCHIVEDREPORTSENABLED"))
        state = m_form && m_form->ArchiveChecked();
    else if (condition == QLatin1String("ARCHIVEDREPORTSCOUNT.GT.0"))
        state = !ArchivedReports().isEmpty();
    else
        return false;
    // A node can test for true or for false: with no archived reports the state is false, which
    // holds for a node whose test value is false.
    holds = state == TestValueOf(node);
    return true;
}

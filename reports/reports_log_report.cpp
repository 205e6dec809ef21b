/*
 * Supplies the contents of the Log report by answering the directives of its template. Repeat
 * blocks, tags, conditions and existence tests each have an override that compares the name with
 * those it knows and returns false for the rest. The data comes from the mission record and from
 * the mission form, which must be set beforehand; without a form the blocks and conditions that
 * depend on it come out empty or false instead of failing. Text from the run is either handed over
 * as plain text or escaped here and passed as finished HTML.
 */
#include "reports/reports_log_report.h"

#include "core/common_module.h"
#include "core/company_info.h"
#include "engines/results_file_naming.h"
#include "missions/imission_run_form.h"
#include "missions/ireport_settings.h"
#include "platform/common_procs.h"
#include "reports/more_report_writers.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "services/mission_data.h"
#include "services/url_checks.h"

#include <QUrl>

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

std::unique_ptr<IReportWriter> CreateLogReportWriter()
{
    return std::make_unique<CReportsLogReport>();
}

CReportsLogReport::CReportsLogReport()
    : ReportWriter(QStringLiteral("CReportsLogReport"), CommonModule::GetLocalizedString(9611, QStringLiteral("Log Report")),
                   10)
{
}

CReportsLogReport::~CReportsLogReport() = default;

void CReportsLogReport::SetMissionForm(IMissionReportForm* value)
{
    m_MissionForm = value;
    // The cast gives null when the form does not also implement IMissionRunForm. The progress and
    // failure lists then count as absent, while the settings and check boxes stay reachable
    // through m_MissionForm.
    m_RunForm = dynamic_cast<IMissionRunForm*>(value);
}

void CReportsLogReport::SetCommonInfo(std::shared_ptr<CReportsCommonInfo> value)
{
    m_CommonInfoRef = std::move(value);
    // The base class receives a plain pointer, so the shared pointer kept in the member is what
    // holds the object alive. It is read from the member because value is empty after the move.
    ReportWriter::SetCommonInfo(m_CommonInfoRef.get());
}

QVariant CReportsLogReport::TemplateReference()
{
    IReportSettings* settings = m_MissionForm ? m_MissionForm->ReportSettings() : nullptr;
    // Without a form or its settings the result is an invalid QVariant.
    return settings ? settings->ReportTemplate(TemplateNumber()) : QVariant();
}

bool CReportsLogReport::MentionSuppressed() const
{
    IReportSettings* settings = m_MissionForm ? m_MissionForm->ReportSettings() : nullptr;
    return settings && settings->SuppressMentionOfSerpcompass();
}

QString CReportsLogReport::CreateSCErrorURL(const QString& originalError) const
{
    if (MentionSuppressed())
        return ReportEscaping::HtmlText(originalError);
    // The error text is used twice with different encodings: percent-encoded as UTF-8 (code page
    // 65001) inside the query, and HTML-escaped as the visible link text.
    const QString address = CCompanyInfo::Instance().SCOpalWebSite() + QStringLiteral("/SCError/errorDetail.asp?sError=") +
                            CommonProcs::UrlEncode(originalError, false, {}, 65001);
    return QStringLiteral("<A href=\"") + ReportEscaping::LinkHref(address) + QStringLiteral("\">") +
           ReportEscaping::HtmlText(originalError) + QStringLiteral("</A>");
}

QString CReportsLogReport::SearchResultText(const QString& line, qint32 itemData) const
{
    const QString text = ReportEscaping::HtmlText(line);
    EngineCollection* searches = m_RunForm ? m_RunForm->MasterSearchList() : nullptr;
    const QString key = GlobalModule::CreateEngineIDString(itemData);
    // The item data is turned into the key of the search list. A line whose key is not in the list
    // stays plain text, and the test comes before Item is asked for that key below.
    if (!searches || !searches->Exists(key))
        return text;
    if (m_MissionForm && m_MissionForm->CheckBoxValue(MissionCheckBox::chkCleanUp) != 0)
        return text; // the saved pages are gone
    // The report and the saved pages lie side by side: a relative link by the
    // bare file name, percent-encoded.
    const QString fileName = CommonProcs::FileNamePart(searches->Item(key)->LocalFileName());
    const QString href = QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    return QStringLiteral("<!--ACTUAL PAGE--><A HREF=\"") + ReportEscaping::LinkHref(href, true) + QStringLiteral("\">") +
           text + QStringLiteral("</A>");
}

// Returns true for a block it knows even when that block gets no rows; false means that the name
// is not one of its own.
bool CReportsLogReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    // Walks the block once for a row of two fields, the given one and its number. Callers
    // increment the number in the call, so rows count from 1.
    const auto walk = [&](const QString& field, const QString& value, ReportRow::Kind kind, qint32 item) {
        ReportRow row;
        row.Set(field, value, kind);
        row.Set(QStringLiteral("ItemValue"), item);
        WalkRow(std::move(row), node, out);
    };
    if (name == QLatin1String("URLSSEARCHED")) {
        const QString list = Mission().SearchURLs;
        // Splitting an empty text yields one empty piece, which would appear as a numbered blank
        // row.
        if (list.isEmpty())
            return true;
        qint32 item = 0;
        for (const QString& line : list.split(CrLf))
            walk(QStringLiteral("Url"), line, ReportRow::Kind::Text, ++item);
        return true;
    }
    if (name == QLatin1String("ENGINES")) {
        qint32 item = 0;
        for (const QString& engine : Mission().PickedEngines)
            walk(QStringLiteral("EngineName"), engine, ReportRow::Kind::Text, ++item);
        return true;
    }
    if (name == QLatin1String("SEARCHRESULTS")) {
        if (!m_RunForm)
            return true;
        qint32 item = 0;
        for (const DownloadListLine& line : m_RunForm->ProgressListBox()) {
            // Empty lines are passed over before the number is raised, so the visible rows are
            // numbered without gaps.
            if (line.Text.isEmpty())
                continue;
            // The text arrives already escaped or as a finished link, hence the Html kind;
            // escaping it again would show the markup to the reader.
            walk(QStringLiteral("SearchResult"), SearchResultText(line.Text, line.ItemData), ReportRow::Kind::Html,
                 ++item);
        }
        return true;
    }
    if (name == QLatin1String("FAILEDSEARCHES")) {
        if (!m_RunForm)
            return true;
        qint32 item = 0;
        for (const DownloadListLine& line : m_RunForm->FailedListBox()) {
            if (line.Text.isEmpty())
                continue;
            walk(QStringLiteral("FailedSearch"), CreateSCErrorURL(line.Text), ReportRow::Kind::Html, ++item);
        }
        return true;
    }
    return false;
}

bool CReportsLogReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    (void)out;
    if (name == QLatin1String("REPORTNAME")) {
        value = ReportEscaping::HtmlText(ReportNameText());
        return true;
    }
    if (name == QLatin1String("COMPANYLINK")) {
        const MissionDataType& mission = Mission();
        const QString company = ReportEscaping::HtmlText(mission.CompanyName);
        const QString site = mission.CompanyWebSite;
        // Without a site the company name stands alone. With a site but no name, the site's own
        // text becomes the link text.
        if (site.isEmpty()) {
            value = company;
        } else {
            const QString shown = company.isEmpty() ? ReportEscaping::HtmlText(site) : company;
            value = QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(GlobalModule::AddHttpPrefix(site.trimmed())) +
                    QStringLiteral("\">") + shown + QStringLiteral("</A>");
        }
        return true;
    }
    if (name == QLatin1String("UPDATEAVAILABLEMESSAGE")) {
        const QString file = CommonProcs::SettingsFile();
        const QString found =
            CommonProcs::ReadSetting(file, QStringLiteral("Check Update"), QStringLiteral("UpdateFound"),
                                     QStringLiteral("False"));
        // The tag counts as answered even without an update, and then leaves nothing on the page.
        value.clear();
        if (found.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            const QString updateFile = CommonProcs::ReadSetting(file, QStringLiteral("Check Update"),
                                                                QStringLiteral("UpdateFileName"), QString());
            QString text = CommonModule::GetLocalizedString(
                9427, QStringLiteral("*** NEW UPDATE WAS DOWNLOADED!  PLEASE INSTALL FROM {UpdateFileName} ***"));
            // The message is escaped before the placeholder is filled, and the file name is
            // escaped separately. Escaping leaves the braces intact, and this order keeps the name
            // from being escaped twice.
            text = ReportEscaping::HtmlText(text).replace(QStringLiteral("{UpdateFileName}"),
                                                          ReportEscaping::HtmlText(updateFile));
            value = QStringLiteral("<CENTER><FONT SIZE=\"+1\">") + text + QStringLiteral("</FONT></CENTER><BR>");
        }
        return true;
    }
    return false;
}

bool CReportsLogReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    if (condition == QLatin1String("URLSSEARCHED")) {
        // The condition holds when the state equals the value that the node tests for. With the
        // check at 0 and a node testing for false, both sides are false and the block is shown.
        holds = (Mission().SearchURLsCheck == 1) == TestValueOf(node);
        return true;
    }
    if (condition == QLatin1String("ARCHIVEREPORTS")) {
        const bool archived = m_MissionForm && m_MissionForm->CheckBoxValue(MissionCheckBox::ArchiveCheck) == 1;
        holds = archived == TestValueOf(node);
        return true;
    }
    return false;
}

bool CReportsLogReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("FAILEDSEARCHES"))
        return false;
    // A list whose first line is empty counts as no failures.
    const QList<DownloadListLine> failed = m_RunForm ? m_RunForm->FailedListBox() : QList<DownloadListLine>();
    // Without a run form the list is empty, so the answer is that no failures exist.
    exists = !failed.isEmpty() && !failed.first().Text.isEmpty();
    return true;
}

#include "submitter/reports_submitter_report.h"

#include "submitter/submitter_records.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "services/compat.h"
#include "services/config_error_report.h"
#include "services/global_stores.h"

#include <QFile>
#include <QSet>

namespace {

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

QString GeneralDate(double date)
{
    return Compat::FormatDate(date, QStringLiteral("General Date"));
}

// The file name of a results path by the platform's separator (and by "\"
// for a path written the other way).
QString ResultsFileName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace

const CSubmitterRecords& CReportsSubmitterReport::RecordsOf(qint32 code, const QString& engine)
{
    auto& groups = m_byEngine[code];
    if (groups.isEmpty()) {
        auto all = std::make_shared<CSubmitterRecords>();
        groups.insert(QString(), all);
        for (const auto& record : Records()) {
            const qint32 recordCode = record->ResultCode();
            if (recordCode != code && !(code == 6 && recordCode == 7))
                continue;
            all->Add(record);
            auto& group = groups[CommonModule::ToUpperCase(record->Engine())];
            if (!group)
                group = std::make_shared<CSubmitterRecords>();
            group->Add(record);
        }
    }
    static const CSubmitterRecords none;
    const auto found = groups.constFind(engine.isEmpty() ? QString() : CommonModule::ToUpperCase(engine));
    return found != groups.constEnd() ? **found : none;
}

void CReportsSubmitterReport::WalkRecords(const CSubmitterRecords& records, const Node& node, ReportOutput& out,
                                          bool withResults, bool reportFailures)
{
    qint32 item = 0;
    for (const auto& record : records) {
        ReportRow row;
        row.Set(QStringLiteral("ItemValue"), ++item);
        row.Set(QStringLiteral("UrlSubmitted"), record->Url());
        row.Set(QStringLiteral("EngineName"), record->Engine());
        row.Set(QStringLiteral("ResultCode"), record->ResultCode());
        row.Set(QStringLiteral("SpecialType"), record->Special());
        row.Set(QStringLiteral("AnswerText"), record->Answer());
        if (withResults) {
            row.Set(QStringLiteral("DateSubmitted"), GeneralDate(record->DateSubmitted()));
            // No link where no answer was saved (a page not sent, or no reply).
            const bool saved = !record->ResultsFile().isEmpty() &&
                               (record->ResultCode() != CSubmitterRecord::DownloadFailed ||
                                QFile::exists(record->ResultsFile()));
            if (saved) {
                row.SetLink(QStringLiteral("ResultsUrl"), record->ResultsFile());
                row.SetLink(QStringLiteral("ResultsFile"), ResultsFileName(record->ResultsFile()));
            }
            row.Set(QStringLiteral("TimeToAllow"), TimeToAllow(record->Engine()));
        }
        WalkRow(std::move(row), node, out);
        if (reportFailures)
            ReportFailure(*record);
    }
}

void CReportsSubmitterReport::WalkEngines(const QStringList& engines, const Node& node, ReportOutput& out)
{
    qint32 item = 0;
    for (const QString& engine : engines) {
        ReportRow row;
        row.Set(QStringLiteral("ItemValue"), ++item);
        row.Set(QStringLiteral("EngineName"), engine);
        WalkRow(std::move(row), node, out);
    }
}

void CReportsSubmitterReport::ReportFailure(const CSubmitterRecord& record) const
{
    if (Compat::Val(Cfg(QStringLiteral("DontReportUnsuccessfulSubmissions"), QStringLiteral("0"))) == -1)
        return;
    const QString pack = CommonProcs::EngineKey(record.Engine());
    if (Compat::Val(Cfg(pack + QStringLiteral("DontReportUnsuccessfulSubmissions"), QStringLiteral("0"))) == -1)
        return;
    GlobalModule::SendConfigError(pack, record.ResultCode() == 5 ? QStringLiteral("BadRe_Sub") : QStringLiteral("NoRe_Sub"),
                                  QStringLiteral("URL=") + record.Url(), 1);
}

void CReportsSubmitterReport::WalkGuided(const Node& node, ReportOutput& out)
{
    // One reader of the "name=URL" list: a row's URL is its own entry's.
    QHash<QString, QString> guideUrls;
    if (!m_bSuppressMentionOfSC)
        for (const QString& entry : Cfg(QStringLiteral("GuidedSubmissionList")).split(QLatin1Char(','))) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            const QString name = entry.left(equals < 0 ? entry.size() : equals).trimmed();
            if (!name.isEmpty() && equals >= 0 && !guideUrls.contains(name))
                guideUrls.insert(name, entry.mid(equals + 1).trimmed());
        }
    qint32 item = 0;
    for (const GuidedRow& guided : GuidedSubmissions()) {
        ReportRow row;
        row.Set(QStringLiteral("ItemValue"), ++item);
        row.Set(QStringLiteral("UrlSubmitted"), guided.url);
        row.Set(QStringLiteral("EngineName"), guided.engine);
        const QString engineUrl = guideUrls.value(guided.engine);
        row.SetLink(QStringLiteral("EngineURL"), engineUrl);
        row.SetHtml(QStringLiteral("EngineLink"),
                    engineUrl.isEmpty() ? QString()
                                        : QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(engineUrl) +
                                              QStringLiteral("\">") + ReportEscaping::HtmlText(guided.engine) +
                                              QStringLiteral("</A>"));
        if (guided.lastSubmit == 0) {
            const QString target = !engineUrl.isEmpty() ? engineUrl : EnginePage(guided.engine);
            const QString text = CommonModule::GetLocalizedString(11722, QStringLiteral("Requires Manual Submission"));
            row.Set(QStringLiteral("DateSubmitted"), QStringLiteral("N/A"));
            row.SetHtml(QStringLiteral("Results"), QStringLiteral("<A HREF=\"") +
                                                       ReportEscaping::LinkHref(target.isEmpty() ? text : target, true) +
                                                       QStringLiteral("\">") + ReportEscaping::HtmlText(text) +
                                                       QStringLiteral("</A>"));
        } else {
            row.Set(QStringLiteral("DateSubmitted"), GeneralDate(guided.lastSubmit));
            row.Set(QStringLiteral("Results"), QStringLiteral("Submitted Manually"));
        }
        row.Set(QStringLiteral("TimeToAllow"), TimeToAllow(guided.engine));
        WalkRow(std::move(row), node, out);
    }
}

bool CReportsSubmitterReport::RepeatBlock(const QString& name, Node& node, ReportOutput& out)
{
    const CSubmitterRecords& records = Records();
    const QString engine = CurrentEngine();
    if (name == QLatin1String("SUCCESSFULSUBMISSIONS")) {
        // Under an engine's heading, that engine's rows; elsewhere every engine's.
        WalkRecords(RecordsOf(0, engine), node, out, true, false);
    } else if (name == QLatin1String("SUCCESSFULSUBMISSIONENGINES")) {
        WalkEngines(records.SuccessfulSubmissions().Engines(), node, out);
    } else if (name == QLatin1String("FAILEDSUBMISSIONS")) {
        WalkRecords(records.FailedSubmissions(), node, out, true, true);
    } else if (name == QLatin1String("GUIDEDSUBMISSIONS")) {
        WalkGuided(node, out);
    } else if (name == QLatin1String("EMAILONLYSUBMISSIONENGINES")) {
        WalkEngines(records.EmailOnlySubmissions().Engines(), node, out);
    } else if (name == QLatin1String("EMAILONLYSUBMISSIONS")) {
        WalkRecords(RecordsOf(2, engine), node, out, false, false);
    } else if (name == QLatin1String("LIMITREACHEDSUBMISSIONENGINES")) {
        WalkEngines(records.LimitReachedSubmissions().Engines(), node, out);
    } else if (name == QLatin1String("LIMITREACHEDSUBMISSIONS")) {
        WalkRecords(RecordsOf(3, engine), node, out, false, false);
    } else if (name == QLatin1String("DISALLOWEDRESUBMISSIONENGINES")) {
        WalkEngines(records.DisallowedResubmissions().Engines(), node, out);
    } else if (name == QLatin1String("DISALLOWEDRESUBMISSIONS")) {
        WalkRecords(RecordsOf(10, engine), node, out, false, false);
    } else if (name == QLatin1String("SPECIALACTIONSUBMISSIONENGINES")) {
        WalkEngines(RecordsOf(6, QString()).Engines(), node, out);
    } else if (name == QLatin1String("SPECIALACTIONSUBMISSIONTYPES")) {
        QStringList types;
        QSet<qint32> seen;
        for (const auto& record : RecordsOf(6, engine))
            if (!seen.contains(record->Special())) {
                seen.insert(record->Special());
                types << QString::number(record->Special());
            }
        qint32 item = 0;
        for (const QString& type : std::as_const(types)) {
            ReportRow row;
            row.Set(QStringLiteral("ItemValue"), ++item);
            row.Set(QStringLiteral("EngineName"), engine);
            row.Set(QStringLiteral("SpecialType"), type);
            WalkRow(std::move(row), node, out);
        }
    } else if (name == QLatin1String("SPECIALACTIONSUBMISSIONS")) {
        const qint32 type = static_cast<qint32>(Compat::RoundHalfEven(Compat::Val(RowText(QStringLiteral("SpecialType")))));
        qint32 item = 0;
        for (const auto& record : RecordsOf(6, engine)) {
            // Code 6 of the current type (any when 0), and every log-in failure.
            if (record->ResultCode() == 6 && type > 0 && record->Special() != type)
                continue;
            ReportRow row;
            row.Set(QStringLiteral("ItemValue"), ++item);
            row.Set(QStringLiteral("UrlSubmitted"), record->Url());
            row.Set(QStringLiteral("EngineName"), record->Engine());
            row.Set(QStringLiteral("SpecialType"), type);
            WalkRow(std::move(row), node, out);
        }
    } else if (name == QLatin1String("ENGINES")) {
        WalkEngines(records.Engines(), node, out);
    } else if (name == QLatin1String("UNRUNPAGES")) {
        WalkRecords(records.UnrunPages(), node, out, false, false);
    } else if (name == QLatin1String("NOTFOUNDPAGES")) {
        WalkRecords(records.NotFoundPages(), node, out, false, false);
    } else if (name == QLatin1String("RESULTS")) {
        WalkRecords(records, node, out, false, false);
    } else {
        return false;
    }
    return true;
}

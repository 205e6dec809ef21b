/*
 * Supplies what the report on one Submitter run prints: page values, per-engine messages and the
 * guided submissions from the history store. PrepareReport makes the folder and copies the
 * template's files and the logo, then ReplaceTag, IfCondition and ExistsData answer the template
 * by name, and FinishReport logs a failure and stamps the page. Run data comes from the records
 * and the current row, engine texts from the submitter configuration under keys that begin with
 * the engine's key. The settings must be set before PrepareReport, and the domain, records and
 * history before the first tag or test that reads them. Loading the guided rows also writes to the
 * history.
 */
#include "submitter/reports_submitter_report.h"

#include "submitter/mod_submitter.h"
#include "submitter/submitter_records.h"

#include "core/common_module.h"
#include "core/company_info.h"
#include "core/data_store.h"
#include "core/dealer_info.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "engines/results_file_naming.h"
#include "missions/ireport_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/trace_log.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/url_checks.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

const QString kClass = QStringLiteral("CReportsSubmitterReport");

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

// The English text is the fallback handed over with the string id; it is read as UTF-8.
QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// Gives the engine's key, the prefix of its entries in the configuration stores, as in the key
// followed by SubmitURL.
QString Pack(const QString& engine)
{
    return CommonProcs::EngineKey(engine);
}

// Tells a web logo from a local file. PrepareReport and the COMPANYLOGO tag both ask it, so a logo
// that is copied is also the one linked by its bare file name. Any other scheme counts as local.
bool StartsWithWebScheme(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

CReportsSubmitterReport::CReportsSubmitterReport()
    : ReportWriter(kClass, QStringLiteral("Submitter Report"), 12)
{
}

CReportsSubmitterReport::~CReportsSubmitterReport() = default;

const CSubmitterRecords& CReportsSubmitterReport::Records() const
{
    // One shared empty collection takes the place of records that were not set, so callers can
    // loop and count without a null test.
    static const CSubmitterRecords none;
    return m_oSubmitRecords ? *m_oSubmitRecords : none;
}

QVariant CReportsSubmitterReport::TemplateReference()
{
    if (!m_oReportSettings)
        throw AppError(91, QStringLiteral("Object variable not set: the report settings"), kClass);
    return m_oReportSettings->ReportTemplate(TemplateNumber());
}

void CReportsSubmitterReport::PrepareReport()
{
    // The base class gets a raw pointer, so m_commonInfo has to keep the object alive as long as
    // this report.
    if (!CommonInfo()) {
        m_commonInfo = std::make_shared<CReportsCommonInfo>();
        ReportWriter::SetCommonInfo(m_commonInfo.get());
    }
    const QString folder = CommonProcs::FolderPart(FileName());
    // A bare file name has no folder part and needs no folder made. mkpath also succeeds when the
    // folder is there already, so an exception here means a real failure.
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw AppError(AppError::FileError, QStringLiteral("The report folder could not be made: ") + folder, kClass);
    // This call also guards the rest of the method: it throws when the settings are null, and the
    // lines below use m_oReportSettings without a test of their own.
    const QVariant reference = TemplateReference();
    if (reference.isValid() && !reference.toString().isEmpty())
        GlobalModule::GetTemplateManager().CopyDependencyFiles(folder, m_oReportSettings->TemplateTheme(), reference);
    // A local company logo is copied beside the report under its own name.
    const QString logo = m_oReportSettings->CompanyLogo().trimmed();
    if (!logo.isEmpty() && !StartsWithWebScheme(logo) && QFileInfo(logo).isFile()) {
        const QString target = CommonProcs::JoinPath(folder, CommonProcs::FileNamePart(logo));
        // When the logo already lies in the report folder, source and target are one file, and
        // removing the target would delete the logo itself.
        if (QFileInfo(target) != QFileInfo(logo)) {
            // QFile::copy does not overwrite, so a copy left by an earlier report has to go first
            // or a changed logo would not show up.
            QFile::remove(target);
            QFile::copy(logo, target);
        }
    }
}

void CReportsSubmitterReport::FinishReport(ReportOutput& out, const QVariant& templateReference)
{
    (void)templateReference;
    // Unattended, the scheduler's log gets one "Failed" row per report, from
    // the records whether or not the template shows their results.
    if (GlobalModule::UnattendedRun() && !m_bFailureLogged)
        for (const auto& record : Records())
            if (record->ResultCode() > 0) {
                // The flag and the break keep this to the first record with a code above 0, in
                // record order. Cancelled pages (8) and disabled engines (9) count as failures
                // here too.
                m_bFailureLogged = true;
                // A failed download that carries an answer is logged in the answer's own words,
                // which say more than the general text of the code.
                const bool refused = record->ResultCode() == CSubmitterRecord::DownloadFailed && !record->Answer().isEmpty();
                GlobalModule::UpdateLog(m_missionFileName, refused ? record->Answer() : ResultText(record->ResultCode()),
                                        Text(10802, "Failed"));
                break;
            }
    // Written on every report, attended or not: an HTML comment with the current time in the same
    // base-36 form that the results menu decodes from archived file names.
    out.Write(QStringLiteral("<!--REPORT DATETIME(") +
              modSerpcompass::DateToBase36Stamp(Clock::Instance().NowOleDate()) + QStringLiteral(")-->\r\n"));
}

// Gives plain text for the known codes, except that a code without a case, 7 among them, gives the
// markup for a blank cell. A caller that escapes the text has to let that one value through
// unchanged, as the RESULT tag does.
QString CReportsSubmitterReport::ResultText(qint32 code)
{
    switch (code) {
    case 0: return Text(11701, "Success : Page successfully submitted.");
    case 1: return Text(11702, "Page Not Found : Page being submitted was not found to exist.");
    case 2: return Text(11703, "Requires E-mail : This engine requires that resubmissions are submitted via e-mail.");
    case 3: return Text(11704, "Exceeded Limit : This submission would exceed the daily limit for this engine.");
    case 4: return Text(11705, "No Reply : Error retrieving response from server");
    case 5: return Text(11706, "Bad Reply : Server response did not indicate success");
    case 6: return Text(11707, "[Special Condition Detected]");
    case 8: return Text(11708, "Unrun : Canceled by user");
    case 9: return QStringLiteral("Engine Disabled");
    case 10: return QStringLiteral("No Re-submissions");
    default: return QStringLiteral("&nbsp;");
    }
}

// Only the address is escaped here. textHtml goes in as it is, so the caller must pass text that
// is already HTML.
QString CReportsSubmitterReport::Anchor(const QString& address, const QString& textHtml) const
{
    return QStringLiteral("<A HREF=\"") + ReportEscaping::LinkHref(address) + QStringLiteral("\">") + textHtml +
           QStringLiteral("</A>");
}

QString CReportsSubmitterReport::MailtoAnchor(const QString& address) const
{
    const QString trimmed = address.trimmed();
    const QString href = ReportEscaping::MailtoHref(trimmed);
    // An address that MailtoHref turns down is still shown, as escaped text without a link.
    if (href.isEmpty())
        return ReportEscaping::HtmlText(trimmed);
    return QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">") + ReportEscaping::HtmlText(trimmed) +
           QStringLiteral("</A>");
}

// Prefers the engine's affiliate link and falls back to its main page. The result is empty when
// neither is configured, which ENGINELINK relies on to print a bare name.
QString CReportsSubmitterReport::EnginePage(const QString& engine) const
{
    const QString pack = Pack(engine);
    QString page = GlobalModule::GetCachedEngineValue(pack, pack + QStringLiteral("HomePageAffiliateLink"), QString())
                       .toString();
    if (page.isEmpty())
        page = GlobalModule::GetCachedEngineValue(pack, pack + QStringLiteral("MainPage"), QString()).toString();
    return page;
}

QString CReportsSubmitterReport::CurrentEngine() const
{
    return RowText(QStringLiteral("EngineName"));
}

// Gives a text only if the run holds a record of this engine with code 4 (no reply), 5 (bad reply)
// or 9 (disabled); engine names are compared without regard to letter case. The first text that is
// not empty wins. An engine whose pages all succeeded gets an empty string even when a failure
// bulletin is configured for it.
QString CReportsSubmitterReport::FailureText(const QString& engine, bool disabledText) const
{
    for (const auto& record : Records()) {
        const qint32 code = record->ResultCode();
        if (!CommonProcs::SameText(record->Engine(), engine) || (code != 4 && code != 5 && code != 9))
            continue;
        QString text;
        const QString pack = Pack(record->Engine());
        if (disabledText)
            modSubmitter::IsEngineDisabled(text, pack, false);
        else
            modSubmitter::GetEngineBulletin(text, pack, QStringLiteral("Failure"), false);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Builds the message for the current row's special condition. A SpecialType of 1 or more picks the
// numbered message of the engine, so type 2 reads the engine key followed by SpecialErrorMsg2. The
// result is HTML and must not be escaped again.
QString CReportsSubmitterReport::SpecialActionMessage()
{
    const QString engine = CurrentEngine();
    const QString pack = Pack(engine);
    const qint32 n = static_cast<qint32>(Compat::Val(RowText(QStringLiteral("SpecialType"))));
    // Below 1 there is no numbered condition: the row stands for a log-in failure, and the text is
    // the error kept for the engine in the log-in results, or nothing when there is none.
    if (n < 1) {
        if (m_colLogInResults && m_colLogInResults->Exists(pack)) {
            const auto result = m_colLogInResults->Item(pack);
            return result ? ReportEscaping::SanitizeListingHtml(result->ErrorString()) : QString();
        }
        return {};
    }
    QString message = Cfg(pack + QStringLiteral("SpecialErrorMsg") + QString::number(n));
    // A type without a configured message prints an error that names the number. Both %1 marks are
    // filled, since replace changes every occurrence.
    if (message.isEmpty())
        return ReportEscaping::HtmlText(
            Text(11730, "#Error : Submitter configuration file contains SpecialErrorText%1 entry without a matching "
                        "SpecialErrorMsg%1 entry.")
                .replace(QLatin1String("%1"), QString::number(n)));
    // The sanitiser has to run before the marks are filled in; run afterwards, it would also work
    // on the links that this method adds itself. What goes in from here on is escaped by the
    // anchor helpers or by HtmlText.
    message = ReportEscaping::SanitizeListingHtml(message);
    const QString email = Cfg(pack + QStringLiteral("SubmitEmail"));
    if (!email.isEmpty())
        message.replace(QStringLiteral("{@SubmitEmail}"), MailtoAnchor(email));
    message.replace(QStringLiteral("{@Engine}"), ReportEscaping::HtmlText(engine));
    const QString addUrl = Cfg(pack + QStringLiteral("SubmitURL"));
    if (!addUrl.isEmpty())
        message.replace(QStringLiteral("{@AddURLPage}"),
                        Anchor(addUrl, ReportEscaping::HtmlText(Text(11731, "Add URL page"))));
    return message;
}

// Three settings decide, each overriding the one before: the engine's MaxPages (40 when not
// configured), the user's SubmitLimit and the SubmitOne switch. With MaxPages unset and
// SubmitLimit 12.5 the result is 12, and with SubmitOne at 1 it is 1 whatever the others say.
QString CReportsSubmitterReport::EngineSubmissionLimit(const QString& engine) const
{
    const QString pack = Pack(engine);
    QString value = Compat::NumberToText(Compat::Val(Cfg(pack + QStringLiteral("MaxPages"), QStringLiteral("40"))));
    const QString userLimit =
        GlobalModule::UserConfig().Get(pack + QStringLiteral("SubmitLimit"), QString()).toString().trimmed();
    bool numeric = false;
    const double limit = userLimit.toDouble(&numeric);
    // An empty or non-numeric user limit leaves the engine's value standing. Halves go to the even
    // neighbour, so 12.5 gives 12 and 13.5 gives 14.
    if (numeric)
        value = QString::number(static_cast<qint64>(Compat::RoundHalfEven(limit)));
    if (Compat::Val(GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne"), QStringLiteral("0")).toString()) == 1)
        value = QStringLiteral("1");
    return value;
}

QString CReportsSubmitterReport::TimeToAllow(const QString& engine) const
{
    const QString key = Pack(engine) + QStringLiteral("TimeToAllowText");
    // The default is an invalid QVariant, so a missing entry can be told from one stored as empty
    // text: the first prints the unavailable text, the second prints nothing.
    const QVariant value = GlobalModule::SubmitterConfig().Get(key, QVariant());
    return value.isValid() ? value.toString() : Text(11711, "(Unavailable)");
}

// Each branch must leave HTML in value, because nothing here escapes it afterwards. A false return
// means the name is not one of this report's tags and leaves value as it was.
bool CReportsSubmitterReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)out;
    // The row's engine, read only by the tags that need it.
    const auto engine = [this] { return CurrentEngine(); };
    const auto dateOr = [&node](double date, const char* named) {
        // A date format given on the template node takes precedence over the named default.
        const QString format = node.DateFormat();
        return ReportEscaping::HtmlText(
            Compat::FormatDate(date, format.isEmpty() ? QString::fromLatin1(named) : format));
    };
    if (name == QLatin1String("REPORTNAME")) {
        value = ReportEscaping::HtmlText(ReportNameText());
    } else if (name == QLatin1String("REPORTTITLE")) {
        // The domain goes into the title first and the whole is escaped after, so a domain holding
        // markup characters stays text.
        value = ReportEscaping::HtmlText(Text(12047, "Submission Results for %1").replace(QLatin1String("%1"), m_sDomain));
    } else if (name == QLatin1String("DOMAIN")) {
        value = ReportEscaping::HtmlText(m_sDomain);
    } else if (name == QLatin1String("REPORTDATE")) {
        value = dateOr(Clock::Instance().NowOleDate(), "Long Date");
    } else if (name == QLatin1String("REPORTTIME")) {
        value = dateOr(Clock::Instance().NowOleDate(), "Medium Time");
    } else if (name == QLatin1String("TOMORROW")) {
        // OLE dates count in days, so adding 1 moves to the same time tomorrow.
        value = dateOr(Clock::Instance().NowOleDate() + 1, "Long Date");
    } else if (name == QLatin1String("COMPANYLINK")) {
        const QString company = m_oReportSettings ? m_oReportSettings->CompanyName() : QString();
        const QString site = m_oReportSettings ? m_oReportSettings->CompanyWebsite().trimmed() : QString();
        const QString shown = ReportEscaping::HtmlText(company.isEmpty() ? site : company);
        // "http://" only before an address without a scheme.
        value = site.isEmpty() ? shown : Anchor(GlobalModule::AddHttpPrefix(site), shown);
    } else if (name == QLatin1String("COMPANYLOGO")) {
        const QString logo = m_oReportSettings ? m_oReportSettings->CompanyLogo().trimmed() : QString();
        // A local logo is linked by its percent-encoded file name alone, which points at the copy
        // that PrepareReport put beside the report.
        value = StartsWithWebScheme(logo) ? ReportEscaping::LinkHref(logo)
                                          : ReportEscaping::LinkHref(
                                                QString::fromLatin1(QUrl::toPercentEncoding(
                                                    CommonProcs::FileNamePart(logo))),
                                                true);
    } else if (name == QLatin1String("COMPANYNAME")) {
        value = ReportEscaping::HtmlText(m_oReportSettings ? m_oReportSettings->CompanyName() : QString());
    } else if (name == QLatin1String("COMPANYWEBSITE")) {
        const QString site = m_oReportSettings ? m_oReportSettings->CompanyWebsite().trimmed() : QString();
        value = site.isEmpty() ? QStringLiteral("http://") : ReportEscaping::LinkHref(GlobalModule::AddHttpPrefix(site));
    } else if (name == QLatin1String("ENGINELINK")) {
        const QString link = RowText(QStringLiteral("EngineLink"));
        // An engine without a page of its own is named, not linked to "#".
        const QString page = link.isEmpty() ? EnginePage(engine()) : QString();
        // A link carried by the row goes out unchanged, so whoever fills EngineLink must supply
        // finished HTML. Otherwise the engine's own page is linked under its name.
        value = !link.isEmpty()    ? link
                : page.isEmpty() ? ReportEscaping::HtmlText(engine())
                                 : Anchor(page, ReportEscaping::HtmlText(engine()));
    } else if (name == QLatin1String("ENGINEURL")) {
        const QString url = RowText(QStringLiteral("EngineURL"));
        value = ReportEscaping::LinkHref(!url.isEmpty() ? url : EnginePage(engine()));
    } else if (name == QLatin1String("GLOBALBULLETIN")) {
        value = ReportEscaping::SanitizeListingHtml(Cfg(QStringLiteral("GlobalBulletin")));
    } else if (name == QLatin1String("GLOBALSUCCESSBULLETIN") || name == QLatin1String("GLOBALFAILUREBULLETIN")) {
        QString text;
        modSubmitter::GetEngineBulletin(text, QStringLiteral("ALL"),
                                        name == QLatin1String("GLOBALSUCCESSBULLETIN") ? QStringLiteral("Success")
                                                                                       : QStringLiteral("Failure"),
                                        false);
        value = ReportEscaping::SanitizeListingHtml(text);
    } else if (name == QLatin1String("ENGINESUCCESSBULLETIN")) {
        QString text;
        QString global;
        modSubmitter::GetEngineBulletin(text, Pack(engine()), QStringLiteral("Success"), false);
        modSubmitter::GetEngineBulletin(global, QStringLiteral("ALL"), QStringLiteral("Success"), false);
        // An engine bulletin that contains the global one is left out, as GLOBALSUCCESSBULLETIN
        // prints that text. The test for an empty global text is needed because contains is true
        // for an empty string, which would blank every engine's bulletin.
        value = !global.isEmpty() && text.contains(global) ? QString() : ReportEscaping::SanitizeListingHtml(text);
    } else if (name == QLatin1String("DISABLEDMESSAGE")) {
        value = ReportEscaping::SanitizeListingHtml(FailureText(engine(), true));
    } else if (name == QLatin1String("ENGINEBULLETIN")) {
        value = ReportEscaping::SanitizeListingHtml(FailureText(engine(), false));
    } else if (name == QLatin1String("RESULT")) {
        const qint32 code = RowNumber(QStringLiteral("ResultCode"));
        // A page the run did not send is told by its refusal's words alone.
        if (code == CSubmitterRecord::DownloadFailed && !RowText(QStringLiteral("AnswerText")).isEmpty())
            value.clear();
        else
            value = ResultText(code);
        // The blank-cell value is markup already; escaping it would print its letters on the page.
        if (value != QLatin1String("&nbsp;"))
            value = ReportEscaping::HtmlText(value);
    } else if (name == QLatin1String("MANUALSUBMITURL")) {
        value = ReportEscaping::LinkHref(Cfg(Pack(engine()) + QStringLiteral("SubmitURL")));
    } else if (name == QLatin1String("EMAILSUBMISSIONLINK")) {
        const QString address = Cfg(Pack(engine()) + QStringLiteral("ResubmitByEmail")).trimmed();
        value = address.isEmpty() ? QString() : MailtoAnchor(address);
    } else if (name == QLatin1String("ENGINESUBMISSIONLIMIT")) {
        value = EngineSubmissionLimit(engine());
    } else if (name == QLatin1String("SPECIALACTIONMESSAGE")) {
        value = SpecialActionMessage();
    } else if (name == QLatin1String("FAQURL")) {
        value = ReportEscaping::LinkHref(CCompanyInfo::Instance().FaqURL());
    } else if (name == QLatin1String("SUPPORTEMAIL")) {
        // The dealer's address when one is set, else the maker's help address.
        const QString dealer = CDealerInfo::Instance().Email();
        value = ReportEscaping::HtmlText(dealer.isEmpty() ? CCompanyInfo::Instance().HelpEmail() : dealer);
    } else {
        return false;
    }
    return true;
}

// Works out the state behind a condition, then compares it with the value the node tests for, so
// one name serves both the positive and the negative form in a template.
bool CReportsSubmitterReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    bool state = false;
    if (condition == QLatin1String("ALLPAGESSUBMITTED")) {
        state = Records().AllSubmissionsSucceeded();
    } else if (condition == QLatin1String("SUPPRESSMENTIONOFSERPCOMPASS")) {
        state = m_bSuppressMentionOfSC;
    } else if (condition == QLatin1String("SHOWCOMPANYLOGO")) {
        state = m_oReportSettings && !m_oReportSettings->CompanyLogo().trimmed().isEmpty();
    } else if (condition == QLatin1String("SHOWCOMPANYNAME")) {
        state = m_oReportSettings && !m_oReportSettings->CompanyName().trimmed().isEmpty();
    } else if (condition == QLatin1String("SHOWALLRESULTS")) {
        const QString value = IniFile::ReadValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                                 QStringLiteral("ViewAllSubmitResults"), QStringLiteral("False"))
                                  .trimmed()
                                  .toUpper();
        // Only these three words count as on, in any letter case; a 1 in the settings file reads
        // as off.
        state = value == QLatin1String("TRUE") || value == QLatin1String("YES") || value == QLatin1String("ON");
    } else if (condition == QLatin1String("ENGINEDISABLED")) {
        state = modSubmitter::IsEngineDisabled(Pack(CurrentEngine()));
    } else {
        return false;
    }
    holds = state == TestValueOf(node);
    return true;
}

// Tells the template whether a section has anything to show. An unknown name returns false and
// leaves exists alone. Asking about GUIDEDSUBMISSIONS is more than a test: with guided rows
// included, it loads them and so marks them as reported in the history.
bool CReportsSubmitterReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    const CSubmitterRecords& records = Records();
    if (condition == QLatin1String("SUCCESSFULSUBMISSIONS"))
        exists = records.SuccessfulSubmissions().Count() > 0;
    else if (condition == QLatin1String("FAILEDSUBMISSIONS"))
        exists = records.FailedSubmissions().Count() > 0;
    else if (condition == QLatin1String("GUIDEDSUBMISSIONS"))
        exists = !GuidedSubmissions().isEmpty();
    else if (condition == QLatin1String("EMAILONLYSUBMISSIONS"))
        exists = records.EmailOnlySubmissions().Count() > 0;
    else if (condition == QLatin1String("LIMITREACHEDSUBMISSIONS"))
        exists = records.LimitReachedSubmissions().Count() > 0;
    else if (condition == QLatin1String("DISALLOWEDRESUBMISSIONS"))
        exists = records.DisallowedResubmissions().Count() > 0;
    else if (condition == QLatin1String("SPECIALACTIONSUBMISSIONS"))
        exists = records.SpecialActionSubmissions(QString(), 0, true).Count() > 0;
    else if (condition == QLatin1String("UNRUNPAGES"))
        exists = records.UnrunPages().Count() > 0;
    else if (condition == QLatin1String("NOTFOUNDPAGES"))
        exists = records.NotFoundPages().Count() > 0;
    else
        return false;
    return true;
}

// ---- guided submissions ----

const QList<CReportsSubmitterReport::GuidedRow>& CReportsSubmitterReport::GuidedSubmissions()
{
    static const QList<GuidedRow> none;
    // With guided rows switched off the history is neither read nor stamped, so the submissions
    // stay due for a later report that includes them.
    if (!m_bIncludeGuided)
        return none;
    LoadGuidedSubmissions();
    return m_guidedShown;
}

// Collects the guided submissions under the domain from the history, keeps for display those not
// older than their last report, and stamps these with today's date. m_colGuided takes every row
// found, m_guidedShown only the ones to print.
void CReportsSubmitterReport::LoadGuidedSubmissions()
{
    // Must run once per report: the first pass moves the report dates forward, so a second would
    // add the rows again and judge them by the new dates.
    if (m_bGuidedLoaded)
        return;
    m_bGuidedLoaded = true;
    // Changes the member itself, so DOMAIN and REPORTTITLE print the form with scheme and closing
    // slash from here on.
    m_sDomain = GlobalModule::AddHttpPrefix(m_sDomain);
    // The slash ends the prefix at the host name. Without it a site ending in .co would also match
    // pages of one ending in .com.
    if (!m_sDomain.endsWith(QLatin1Char('/')))
        m_sDomain += QLatin1Char('/');
    CDataStore& history = m_history ? *m_history : GlobalModule::SubmissionHistory();
    const QString tail = QStringLiteral("\\LastSubmitDate");
    // Int drops the time, so report dates are whole days and compare cleanly with submit dates of
    // the same day.
    const QString today = CommonProcs::DateToText(Compat::Int(Clock::Instance().NowOleDate()), false);
    bool changed = false;
    // Items may carry more after an equals sign, of which only the name before it is used:
    // Abc=1,,Def gives Abc and Def.
    for (const QString& token : Cfg(QStringLiteral("GuidedSubmissionList")).split(QLatin1Char(','))) {
        // Empty items are passed over, never ending the list.
        const QString engine = token.section(QLatin1Char('='), 0, 0).trimmed();
        if (engine.isEmpty())
            continue;
        history.FindRecord(engine);
        if (history.BadRecord())
            continue;
        QList<GuidedRow> rows;
        // Rows are gathered first and stamped in a second loop, because writing report dates
        // changes fields of the same record that this walk is stepping through.
        for (history.FirstField(); !history.BadField(); history.NextField()) {
            const QString field = history.FieldName();
            // A field name is the page address followed by the tail. The domain part is matched in
            // any letter case, the tail exactly.
            if (!field.startsWith(m_sDomain, Qt::CaseInsensitive) || !field.endsWith(tail))
                continue;
            GuidedRow row;
            row.engine = engine;
            row.lastSubmit = CommonProcs::TextToDate(history.FieldValue());
            // Cuts the tail off again, leaving the page address that also names the matching
            // LastReportDate field.
            row.url = field.left(field.length() - tail.length());
            rows << row;
        }
        for (GuidedRow& row : rows) {
            const QString reportField = row.url + QStringLiteral("\\LastReportDate");
            row.lastReport = CommonProcs::TextToDate(history.GetRecordValue(reportField, QStringLiteral("0")));
            m_colGuided << row;
            // Equal dates count as new, so a page submitted on day 100 and reported that same day
            // appears once more in the next report. If that one runs on day 101 it stores 101, and
            // the page is then left out until it is submitted again.
            if (row.lastSubmit >= row.lastReport)
                m_guidedShown << row;
            // A submit date of 0 is not stamped, even where the row is shown because its report
            // date is 0 as well.
            if (row.lastSubmit != 0 && row.lastSubmit >= row.lastReport) {
                history.SetRecordValue(reportField, today);
                changed = true;
            }
        }
    }
    // The store is saved once, after all engines, and only if a date was written.
    if (changed)
        history.Save(false, false);
}

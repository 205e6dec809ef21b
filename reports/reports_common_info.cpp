/*
 * Answers the template tags and if-conditions that the reports have in common, and holds helpers
 * for cell text, script text and file names. ProcessReplaceNode finds a tag in Tags and has
 * ReplaceValue fill in its text; ProcessIfNode finds a condition in Conditions and has IfState
 * decide. Both return false for a name not in their table, and for a known name they swallow
 * exceptions and keep what was assigned so far. Two pieces of state pass between nodes: the number
 * of report links left, which makes the order of the conditions on a page matter, and the flag
 * that a logo was dealt with. Mission data come from the global table by index, box states and run
 * figures from the mission form.
 */
#include "reports/reports_common_info.h"

#include "services/global_stores.h"
#include "core/run_state.h"
#include "missions/ireport_settings.h"
#include "core/company_info.h"
#include "core/dealer_info.h"
#include "missions/ikeyword_basket.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "missions/imission_report_form.h"
#include "services/mission_data.h"
#include "reports/keyword_standings.h"
#include "reports/report_escaping.h"
#include "reports/reports_result.h"
#include "reports/reports_template_dom_document.h"
#include "reports/reports_template_dom_node.h"
#include "reports/reports_template_mgr.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "core/file_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

using ReportEscaping::HtmlAttribute;
using ReportEscaping::HtmlText;
using ReportEscaping::JsString;

const QString Module = QStringLiteral("CReportsCommonInfo");
const QChar QM = QLatin1Char('"');

// The common tags, in the order of their table.
enum class Tag {
    // Counting starts at 1 so that 0, which a hash lookup gives for a name it does not hold,
    // stands for no tag and matches no case in ReplaceValue.
    ReportTitle = 1,
    ReportCreationComment,
    ScoProgramName,
    ScoVersion,
    ReporterConfigVersion,
    SubmitterConfigVersion,
    Today,
    ScoWebSite,
    ScoCompanyAddress,
    ScoCompanyPhone,
    HelpUrl,
    ContactUrl,
    ScoUpdateFile,
    CompanyLogo,
    CompanyLink,
    CompanyLogoLink,
    CompanyName,
    CompanyWebSite,
    ReportDate,
    PreviousReportDate,
    ReportTime,
    DomainName,
    CompetitorDomains,
    Keywords,
    EngineTimeout,
    SimultaneousSearches,
    ProxyServer,
    RetryTimes,
    RetryWait,
    MissionStartTime,
    MissionPrepTime,
    SearchRunTime,
    ReportCreationTime,
    MissionRunTime,
    MissionCompletionTime,
    MenuReportFileName,
    BackLinksReportFileName,
    EngineSummaryReportFileName,
    KeywordSummaryReportFileName,
    SummaryReportFileName,
    DetailReportFileName,
    AlertReportFileName,
    TrendReportFileName,
    CompetitiveReportFileName,
    PageKeywordReportFileName,
    LogReportFileName,
    UrlVerificationReportFileName,
    MatchesScanned,
    DomainList,
    MenuItems,
};

const QHash<QString, Tag>& Tags()
{
    // Built at the first call and only read after that. The lookup is case-sensitive, so a tag
    // must arrive in upper case. A new tag needs its enum value, its row here and a case in
    // ReplaceValue; without the case it is answered with an empty text.
    static const QHash<QString, Tag> tags = {
        {QStringLiteral("REPORTTITLE"), Tag::ReportTitle},
        {QStringLiteral("REPORTCREATIONCOMMENT"), Tag::ReportCreationComment},
        {QStringLiteral("SCOPROGRAMNAME"), Tag::ScoProgramName},
        {QStringLiteral("SCOVERSION"), Tag::ScoVersion},
        {QStringLiteral("REPORTERCONFIGVERSION"), Tag::ReporterConfigVersion},
        {QStringLiteral("SUBMITTERCONFIGVERSION"), Tag::SubmitterConfigVersion},
        {QStringLiteral("TODAY"), Tag::Today},
        {QStringLiteral("SCOWEBSITE"), Tag::ScoWebSite},
        {QStringLiteral("SCOCOMPANYADDRESS"), Tag::ScoCompanyAddress},
        {QStringLiteral("SCOCOMPANYPHONE"), Tag::ScoCompanyPhone},
        {QStringLiteral("HELPURL"), Tag::HelpUrl},
        {QStringLiteral("CONTACTURL"), Tag::ContactUrl},
        {QStringLiteral("SCOUPDATEFILE"), Tag::ScoUpdateFile},
        {QStringLiteral("COMPANYLOGO"), Tag::CompanyLogo},
        {QStringLiteral("COMPANYLINK"), Tag::CompanyLink},
        {QStringLiteral("COMPANYLOGOLINK"), Tag::CompanyLogoLink},
        {QStringLiteral("COMPANYNAME"), Tag::CompanyName},
        {QStringLiteral("COMPANYWEBSITE"), Tag::CompanyWebSite},
        {QStringLiteral("REPORTDATE"), Tag::ReportDate},
        {QStringLiteral("PREVIOUSREPORTDATE"), Tag::PreviousReportDate},
        {QStringLiteral("REPORTTIME"), Tag::ReportTime},
        {QStringLiteral("DOMAINNAME"), Tag::DomainName},
        {QStringLiteral("COMPETITORDOMAINS"), Tag::CompetitorDomains},
        {QStringLiteral("KEYWORDS"), Tag::Keywords},
        {QStringLiteral("ENGINETIMEOUT"), Tag::EngineTimeout},
        {QStringLiteral("SIMULTANEOUSSEARCHES"), Tag::SimultaneousSearches},
        {QStringLiteral("PROXYSERVER"), Tag::ProxyServer},
        {QStringLiteral("RETRYTIMES"), Tag::RetryTimes},
        {QStringLiteral("RETRYWAIT"), Tag::RetryWait},
        {QStringLiteral("MISSIONSTARTTIME"), Tag::MissionStartTime},
        {QStringLiteral("MISSIONPREPTIME"), Tag::MissionPrepTime},
        {QStringLiteral("SEARCHRUNTIME"), Tag::SearchRunTime},
        {QStringLiteral("REPORTCREATIONTIME"), Tag::ReportCreationTime},
        {QStringLiteral("MISSIONRUNTIME"), Tag::MissionRunTime},
        {QStringLiteral("MISSIONCOMPLETIONTIME"), Tag::MissionCompletionTime},
        {QStringLiteral("MENUREPORTFILENAME"), Tag::MenuReportFileName},
        {QStringLiteral("BACKLINKSREPORTFILENAME"), Tag::BackLinksReportFileName},
        {QStringLiteral("ENGINESUMMARYREPORTFILENAME"), Tag::EngineSummaryReportFileName},
        {QStringLiteral("KEYWORDSUMMARYREPORTFILENAME"), Tag::KeywordSummaryReportFileName},
        {QStringLiteral("SUMMARYREPORTFILENAME"), Tag::SummaryReportFileName},
        {QStringLiteral("DETAILREPORTFILENAME"), Tag::DetailReportFileName},
        {QStringLiteral("ALERTREPORTFILENAME"), Tag::AlertReportFileName},
        {QStringLiteral("TRENDREPORTFILENAME"), Tag::TrendReportFileName},
        {QStringLiteral("COMPETITIVEREPORTFILENAME"), Tag::CompetitiveReportFileName},
        {QStringLiteral("PAGEKEYWORDREPORTFILENAME"), Tag::PageKeywordReportFileName},
        {QStringLiteral("LOGREPORTFILENAME"), Tag::LogReportFileName},
        {QStringLiteral("URLVERIFICATIONREPORTFILENAME"), Tag::UrlVerificationReportFileName},
        {QStringLiteral("MATCHESSCANNED"), Tag::MatchesScanned},
        {QStringLiteral("DOMAINLIST"), Tag::DomainList},
        {QStringLiteral("MENUITEMS"), Tag::MenuItems},
    };
    return tags;
}

// The common if-conditions.
enum class Kind { Plain, Links, LastLink, Created, CreatedNotCounted };

// For Plain rows this value picks the test in the last switch of IfState. For the other kinds Kind
// alone steers the handling, and the box tells the Created rows apart.
enum class Cond {
    ActualResultsDeleted,
    SuppressMention,
    ShowCompanyLogo,
    ShowCompanyName,
    ArchivedReportsEnabled,
    VistaledgersEnabled,
    DebugMode,
    ShowReportLinks,
    LastReportLink,
    Created, // rows 10 to 19 and 24: the check box tells
    SuppressTips,
    KeywordsSearched,
    DisplayTopPageOnly,
    DisplayNoPageFoundOption,
    DisplayExtraSponsoredColumn,
    ScoUpdateDownloaded,
    IncludeGraphs,
    DealerVersion,
};

// The default box is a filler: IfState reads box for the kinds Created and CreatedNotCounted only,
// and each of those rows names its own.
struct CondRow {
    Cond cond;
    Kind kind;
    MissionCheckBox box = MissionCheckBox::chkCleanUp; // for Created rows
};

const QHash<QString, CondRow>& Conditions()
{
    using B = MissionCheckBox;
    // FindCondition hands out and keeps pointers to these rows, so the table must stay unchanged
    // once it is built. The two DETAILREPORT names read the same box.
    static const QHash<QString, CondRow> rows = {
        {QStringLiteral("ACTUALRESULTSDELETED"), {Cond::ActualResultsDeleted, Kind::Plain}},
        {QStringLiteral("SUPPRESSMENTIONOFSERPCOMPASS"), {Cond::SuppressMention, Kind::Plain}},
        {QStringLiteral("SHOWCOMPANYLOGO"), {Cond::ShowCompanyLogo, Kind::Plain}},
        {QStringLiteral("SHOWCOMPANYNAME"), {Cond::ShowCompanyName, Kind::Plain}},
        {QStringLiteral("ARCHIVEDREPORTSENABLED"), {Cond::ArchivedReportsEnabled, Kind::Plain}},
        {QStringLiteral("VISTALEDGERSENABLED"), {Cond::VistaledgersEnabled, Kind::Plain}},
        {QStringLiteral("DEBUGMODE"), {Cond::DebugMode, Kind::Plain}},
        {QStringLiteral("SHOWREPORTLINKS"), {Cond::ShowReportLinks, Kind::Links}},
        {QStringLiteral("LASTREPORTLINK"), {Cond::LastReportLink, Kind::LastLink}},
        {QStringLiteral("DETAILREPORTPRINTED"), {Cond::Created, Kind::Created, B::chkDetail}},
        {QStringLiteral("DETAILREPORTCREATED"), {Cond::Created, Kind::Created, B::chkDetail}},
        {QStringLiteral("ENGINESUMMARYREPORTCREATED"), {Cond::Created, Kind::Created, B::chkConcise}},
        {QStringLiteral("KEYWORDSUMMARYREPORTCREATED"), {Cond::Created, Kind::Created, B::chkKeywordSummary}},
        {QStringLiteral("SUMMARYREPORTCREATED"), {Cond::Created, Kind::Created, B::chkSummary}},
        {QStringLiteral("ALERTREPORTCREATED"), {Cond::Created, Kind::Created, B::chkAlert}},
        {QStringLiteral("TRENDREPORTCREATED"), {Cond::Created, Kind::Created, B::chkTrend}},
        {QStringLiteral("COMPETITIVEREPORTCREATED"), {Cond::Created, Kind::Created, B::chkCompetitive}},
        {QStringLiteral("PAGEKEYWORDREPORTCREATED"), {Cond::Created, Kind::Created, B::chkPageKeyword}},
        {QStringLiteral("LOGREPORTCREATED"), {Cond::Created, Kind::Created, B::chkLog}},
        {QStringLiteral("URLVERIFICATIONREPORTCREATED"), {Cond::Created, Kind::Created, B::chkURLVer}},
        {QStringLiteral("SUPPRESSTIPS"), {Cond::SuppressTips, Kind::Plain}},
        {QStringLiteral("KEYWORDSSEARCHED"), {Cond::KeywordsSearched, Kind::Plain}},
        {QStringLiteral("DISPLAYTOPPAGEONLY"), {Cond::DisplayTopPageOnly, Kind::Plain}},
        {QStringLiteral("DISPLAYNOPAGEFOUNDOPTION"), {Cond::DisplayNoPageFoundOption, Kind::Plain}},
        {QStringLiteral("SHOWVISIBILITYSTATISTICS"), {Cond::Created, Kind::CreatedNotCounted, B::chkVisStats}},
        {QStringLiteral("DISPLAYEXTRASPONSOREDCOLUMN"), {Cond::DisplayExtraSponsoredColumn, Kind::Plain}},
        {QStringLiteral("SCOUPDATEDOWNLOADED"), {Cond::ScoUpdateDownloaded, Kind::Plain}},
        {QStringLiteral("INCLUDEGRAPHS"), {Cond::IncludeGraphs, Kind::Plain}},
        {QStringLiteral("DEALERVERSION"), {Cond::DealerVersion, Kind::Plain}},
    };
    return rows;
}

// The row of a condition name (nullptr for a name not among them). A page
// asks a few names again and again, each from its node's own copy: the last
// names found are kept, each with a copy of its own, so the same copy is
// found again by where its text lies (a kept copy keeps that text from
// being reused for another).
const CondRow* FindCondition(const QString& cond)
{
    struct Kept {
        QString name;
        const CondRow* row = nullptr;
    };
    struct Memo {
        // Eight entries, overwritten in turn: after the eighth new name the next one takes the
        // place of the first.
        std::array<Kept, 8> kept;
        size_t next = 0;
        size_t last = 0; // the entry found last, tried first
    };
    // One memo per thread, so no lock is needed.
    thread_local Memo memo;
    // Compares the address and length of the text, not its characters. Equal text in another
    // buffer misses here and is found through the hash instead, taking an entry of its own. Null
    // names are left out, which also keeps unfilled entries from matching.
    const auto holds = [&cond](const Kept& k) {
        return k.name.constData() == cond.constData() && k.name.size() == cond.size() && !k.name.isNull();
    };
    if (holds(memo.kept[memo.last]))
        return memo.kept[memo.last].row;
    for (size_t i = 0; i < memo.kept.size(); ++i) {
        if (holds(memo.kept[i])) {
            memo.last = i;
            return memo.kept[i].row;
        }
    }
    const QHash<QString, CondRow>& rows = Conditions();
    const auto found = rows.constFind(cond);
    // A name outside the table is kept as well, with a null row, so asking for it again skips the
    // hash too.
    const CondRow* row = found == rows.constEnd() ? nullptr : &found.value();
    if (!cond.isNull()) {
        memo.kept[memo.next] = {cond, row};
        memo.last = memo.next;
        memo.next = (memo.next + 1) % memo.kept.size();
    }
    return row;
}

// The report check boxes that a list of report links counts.
const QList<MissionCheckBox>& LinkedReportBoxes()
{
    using B = MissionCheckBox;
    // The same ten boxes as in the rows of kind Created, since each such node with a checked box
    // takes one off the count made from this list. A box in only one of the two places would make
    // LASTREPORTLINK come true too early or too late.
    static const QList<MissionCheckBox> boxes = {B::chkConcise, B::chkKeywordSummary, B::chkSummary, B::chkDetail,
                                                 B::chkAlert,   B::chkTrend,          B::chkCompetitive,
                                                 B::chkPageKeyword, B::chkLog,        B::chkURLVer};
    return boxes;
}

bool IsWebAddress(const QString& text)
{
    return text.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0
           || text.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0;
}

// Judges the name alone and does not open the file. Only the last extension counts: "logo.PNG"
// passes, "logo.png.txt" does not, and ".gif" fails because nothing stands before its dot.
bool IsImageFile(const QString& name)
{
    static const QStringList extensions = {QStringLiteral("gif"),  QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("svg"), QStringLiteral("webp"),
                                           QStringLiteral("bmp"),  QStringLiteral("ico")};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}

// A date in a pattern, as Compat::FormatDate writes it. Each report writes the
// run's few dates with the same patterns again, and formatting one asks the
// locale for its forms and names each time: the texts made last are kept, on
// each thread, by the local date and time, the pattern and the locale. A date
// in any other time form goes straight to the formatter.
QString KeptDateText(const QDateTime& date, const QString& pattern)
{
    // The kept entries hold a date and a time but no time zone, so only valid local times may be
    // looked up by them.
    if (!date.isValid() || date.timeSpec() != Qt::LocalTime)
        return Compat::FormatDate(date, pattern);
    struct Kept {
        QDate day;
        QTime time;
        QString pattern;
        QLocale locale;
        QString text;
    };
    constexpr size_t KeptTexts = 8;
    // (An entry not filled yet holds no valid day, so it never answers.)
    thread_local std::array<Kept, KeptTexts> kept;
    thread_local size_t next = 0;
    const QDate day = date.date();
    const QTime time = date.time();
    // The default locale as it is now. It is part of the comparison, so texts made before a change
    // of locale are not used after it.
    const QLocale locale;
    for (const Kept& k : kept) {
        if (k.day == day && k.time == time && k.pattern == pattern && k.locale == locale)
            return k.text;
    }
    QString text = Compat::FormatDate(date, pattern, locale);
    // Entries are replaced in turn, the oldest first. The time is compared to the millisecond, so
    // two readings of the clock rarely share an entry, while the stored run dates do.
    kept[next] = Kept{day, time, pattern, locale, text};
    next = (next + 1) % KeptTexts;
    return text;
}

// The number is an OLE date: whole days, with the time as a fraction of a day, so .5 is noon. An
// empty format on the node means the default of the tag.
QString FormatWithDefault(double date, const QString& dateFormat, const QString& defaultFormat)
{
    return KeptDateText(OleDate::ToDateTime(date), dateFormat.isEmpty() ? defaultFormat : dateFormat);
}

QString FormatWithDefault(const QDateTime& date, const QString& dateFormat, const QString& defaultFormat)
{
    return KeptDateText(date, dateFormat.isEmpty() ? defaultFormat : dateFormat);
}

// A value as decimal text: a whole number without decimals.
QString NumberText(const QVariant& value)
{
    const double number = value.toDouble();
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return Compat::NumberToText(number);
}

// Goes by the type of the value, not by its look: the string "12" and a bool are not numbers here.
// CleanPosition relies on this to tell a position from a ready text.
bool IsNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// HTML-escaped, with the program's own "&nbsp;" kept.
QString HtmlTextKeepNbsp(const QString& text)
{
    // Escaping turns "&nbsp;" into "&amp;nbsp;", and the replace below turns just that entity
    // back. Other entities in the text stay escaped and show as typed.
    QString escaped = HtmlText(text);
    // Most texts hold no "&" at all: no search for the entity made for them.
    if (escaped.contains(QLatin1Char('&')))
        escaped.replace(QLatin1String("&amp;nbsp;"), QLatin1String("&nbsp;"));
    return escaped;
}

// A copy in the user's data folder wins over the one that belongs to the program. The second path
// is returned unchecked, so the caller has to test that the file is there.
QString ProgramFile(const QString& name)
{
    const QString userCopy = AppIdentity::Instance().UserDataFile(name);
    if (QFileInfo(userCopy).isFile())
        return userCopy;
    return AppIdentity::Instance().ProgramDataFile(name);
}

} // namespace

// ---------------------------------------------------------------- state

const MissionDataType& CReportsCommonInfo::Mission() const
{
    const MissionTable& missions = GlobalModule::Missions();
    if (m_missionIndex < 0 || m_missionIndex >= missions.size())
        throw AppError(9, QStringLiteral("Subscript out of range"), Module);
    return missions.at(m_missionIndex);
}

// Raises AppError 91 when no form was set. Inside ProcessReplaceNode that leaves the tag answered
// with an empty text, unless something had been assigned before.
IMissionReportForm& CReportsCommonInfo::Form() const
{
    if (!m_missionForm)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
    return *m_missionForm;
}

// The value 1 alone means checked; a box in a third state, such as 2, reads as not checked.
bool CReportsCommonInfo::Checked(qint32 box) const
{
    return Form().CheckBoxValue(static_cast<MissionCheckBox>(box)) == 1;
}

// The mission's number keeps the pages of several missions apart in one folder: prefix "Alert" and
// mission 12 give "Alert-12.htm".
QString CReportsCommonInfo::ExtraReportName(const QString& prefix) const
{
    return prefix + QLatin1Char('-') + QString::number(Mission().MissionID) + QStringLiteral(".htm");
}

QString CReportsCommonInfo::NotFoundHelpUrl()
{
    return CCompanyInfo::Instance().WebSite() + QStringLiteral("/help/keyword-not-found.htm");
}

// Gives the pair of HTML comments that IfState puts round a section, such as
// "<!--BeginAlertReportCode-->" and "<!--EndAlertReportCode-->". For a condition without markers
// it returns false and leaves both strings untouched.
bool CReportsCommonInfo::SectionMarkers(const QString& condition, QString& beginMarker, QString& endMarker)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("DETAILREPORTPRINTED"), QStringLiteral("DetailReportCode")},
        {QStringLiteral("DETAILREPORTCREATED"), QStringLiteral("DetailReportCode")},
        {QStringLiteral("ENGINESUMMARYREPORTCREATED"), QStringLiteral("EngineSummaryReportCode")},
        {QStringLiteral("KEYWORDSUMMARYREPORTCREATED"), QStringLiteral("KeywordSummaryReportCode")},
        {QStringLiteral("SUMMARYREPORTCREATED"), QStringLiteral("SummaryReportCode")},
        {QStringLiteral("ALERTREPORTCREATED"), QStringLiteral("AlertReportCode")},
        {QStringLiteral("TRENDREPORTCREATED"), QStringLiteral("TrendReportCode")},
        {QStringLiteral("COMPETITIVEREPORTCREATED"), QStringLiteral("CompetitiveReportCode")},
        {QStringLiteral("PAGEKEYWORDREPORTCREATED"), QStringLiteral("PageKeywordReportCode")},
        {QStringLiteral("LOGREPORTCREATED"), QStringLiteral("LogReportCode")},
        {QStringLiteral("URLVERIFICATIONREPORTCREATED"), QStringLiteral("UrlVerificationReportCode")},
        {QStringLiteral("SHOWVISIBILITYSTATISTICS"), QStringLiteral("VisibilityStatisticsCode")},
        {QStringLiteral("LASTREPORTLINK"), QStringLiteral("ReportLinkSeparator")},
    };
    const auto found = names.constFind(condition);
    if (found == names.constEnd())
        return false;
    beginMarker = QStringLiteral("<!--Begin") + found.value() + QStringLiteral("-->");
    endMarker = QStringLiteral("<!--End") + found.value() + QStringLiteral("-->");
    return true;
}

// ---------------------------------------------------------------- tags

bool CReportsCommonInfo::ProcessReplaceNode(const CReportsTemplateDOMNode& oNode, QString& sValue)
{
    // Cleared first, so that a tag that fails halfway shows nothing left over from the caller's
    // string.
    sValue.clear();
    const QString tag = oNode.Name();
    if (!Tags().contains(tag))
        return false;
    // A tag of the table is reported as answered even when its value cannot be had, for instance
    // without a mission form. Returning false would pass it on as unknown.
    try {
        return ReplaceValue(tag, oNode, sValue);
    } catch (const std::exception&) {
        // The tag counts as answered with what was assigned so far.
        return true;
    }
}

bool CReportsCommonInfo::ReplaceValue(const QString& tag, const CReportsTemplateDOMNode& oNode, QString& sValue)
{
    // Used by the date and time tags that go through FormatWithDefault; the creation comment has
    // fixed patterns and ignores it.
    const QString dateFormat = oNode.DateFormat();
    // The clock is read only for the tags that show it: reading the local
    // time asks the system for its time zone each time.
    const CCompanyInfo& company = CCompanyInfo::Instance();
    // The escaping follows the place the value is meant for: page text goes through HtmlText, file
    // names and addresses through HtmlAttribute, and the domain list through JsString because it
    // stands in script. The logo and company link helpers escape for themselves, so their results
    // must not be escaped again here.
    switch (Tags().value(tag)) {
    case Tag::ReportTitle: sValue = HtmlText(Mission().MissionName); break;
    case Tag::ReportCreationComment: {
        // Read once, so that the date and the time in the comment belong to the same moment even
        // around midnight.
        const QDateTime now = Clock::Instance().Now();
        sValue = QStringLiteral("<!-- Created on ") + HtmlText(KeptDateText(now, QStringLiteral("Long Date")))
                 + QStringLiteral(" at ") + HtmlText(KeptDateText(now, QStringLiteral("Medium Time")))
                 + QStringLiteral(" -->");
        break;
    }
    case Tag::ScoProgramName: sValue = HtmlText(AppIdentity::Instance().DisplayName()); break;
    case Tag::ScoVersion: sValue = HtmlText(GlobalModule::VersionText()); break;
    case Tag::ReporterConfigVersion:
        sValue = HtmlText(GlobalModule::EngineConfig().Get(QStringLiteral("Version")).toString());
        break;
    case Tag::SubmitterConfigVersion:
        sValue = HtmlText(GlobalModule::SubmitterConfig().Get(QStringLiteral("Version")).toString());
        break;
    case Tag::Today:
        sValue = HtmlText(FormatWithDefault(Clock::Instance().Now(), dateFormat, QStringLiteral("Long Date")));
        break;
    case Tag::ScoWebSite: sValue = HtmlText(company.SCOpalWebSite()); break;
    case Tag::ScoCompanyAddress: sValue = HtmlText(company.Address()); break;
    case Tag::ScoCompanyPhone: sValue = HtmlText(company.Phone()); break;
    case Tag::HelpUrl: sValue = HtmlText(company.FaqURL()); break;
    case Tag::ContactUrl: sValue = HtmlText(company.ContactUrl()); break;
    case Tag::ScoUpdateFile:
        sValue = HtmlText(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"),
                                                   QStringLiteral("UpdateFilename"), QString()));
        break;
    case Tag::CompanyLogo: sValue = CompanyLogo(); break;
    case Tag::CompanyLink: sValue = CompanyLink(); break;
    case Tag::CompanyLogoLink: sValue = CompanyLogoLink(); break;
    case Tag::CompanyName: {
        IReportSettings* settings = Form().ReportSettings();
        if (!settings)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
        sValue = HtmlText(settings->CompanyName());
        break;
    }
    case Tag::CompanyWebSite: {
        IReportSettings* settings = Form().ReportSettings();
        if (!settings)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
        QString website = settings->CompanyWebsite();
        if (!IsWebAddress(website))
            website = QStringLiteral("http://") + website;
        sValue = HtmlAttribute(website);
        break;
    }
    case Tag::ReportDate:
        sValue = HtmlText(FormatWithDefault(Mission().LastRunDate, dateFormat, QStringLiteral("Long Date")));
        break;
    case Tag::PreviousReportDate: {
        // Zero means there was no earlier run; the tag then stays empty instead of showing the
        // first day of the OLE calendar.
        const double prior = Mission().PriorRunDate();
        if (prior != 0)
            sValue = HtmlText(FormatWithDefault(prior, dateFormat, QStringLiteral("Long Date")));
        break;
    }
    // The same stored value as the report date, shown with a time pattern by default.
    case Tag::ReportTime:
        sValue = HtmlText(FormatWithDefault(Mission().LastRunDate, dateFormat, QStringLiteral("Medium Time")));
        break;
    case Tag::DomainName: sValue = HtmlText(Form().DomainNameText()); break;
    case Tag::CompetitorDomains: sValue = HtmlText(Form().CompetitorDomainsText()); break;
    case Tag::Keywords: {
        IKeywordBasket* basket = Form().KeywordBasket1();
        if (!basket)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
        QString keywords = basket->KeywordsControlText();
        // The control holds one keyword per line: "red shoes" and "blue hat" on two lines become
        // "red shoes, blue hat".
        keywords.replace(QLatin1String("\r\n"), QLatin1String(", "));
        sValue = HtmlText(keywords);
        break;
    }
    case Tag::EngineTimeout: sValue = HtmlText(Form().TimeoutText()); break;
    case Tag::SimultaneousSearches: sValue = HtmlText(Form().SimultaneousText()); break;
    case Tag::ProxyServer: sValue = HtmlText(Form().ProxyServerText()); break;
    case Tag::RetryTimes: sValue = HtmlText(Form().RetriesText()); break;
    case Tag::RetryWait: sValue = HtmlText(Form().RetryWaitText()); break;
    case Tag::MissionStartTime: sValue = HtmlText(Form().MissionStartTime()); break;
    case Tag::MissionPrepTime: sValue = HtmlText(Form().MissionPrepTime()); break;
    case Tag::SearchRunTime: sValue = HtmlText(Form().SearchRunTime()); break;
    case Tag::ReportCreationTime: sValue = HtmlText(Form().ReportCreationTime()); break;
    case Tag::MissionRunTime: sValue = HtmlText(Form().MissionRunTime()); break;
    case Tag::MissionCompletionTime: sValue = HtmlText(Form().MissionCompletionTime()); break;
    case Tag::MenuReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("Menu"))); break;
    case Tag::BackLinksReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("BackLinks"))); break;
    case Tag::EngineSummaryReportFileName:
        sValue = HtmlAttribute(ExtraReportName(QStringLiteral("EngineSummary")));
        break;
    case Tag::KeywordSummaryReportFileName:
        sValue = HtmlAttribute(ExtraReportName(QStringLiteral("KeywordSummary")));
        break;
    case Tag::SummaryReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("Summary"))); break;
    // The detail, trend and competitive pages take their names from members instead of the prefix
    // and mission number used for the others.
    case Tag::DetailReportFileName: sValue = HtmlAttribute(m_detailReport); break;
    case Tag::AlertReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("Alert"))); break;
    case Tag::TrendReportFileName: sValue = HtmlAttribute(m_trendReport); break;
    case Tag::CompetitiveReportFileName: sValue = HtmlAttribute(m_competReport); break;
    case Tag::PageKeywordReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("PageKey"))); break;
    case Tag::LogReportFileName: sValue = HtmlAttribute(ExtraReportName(QStringLiteral("Log"))); break;
    case Tag::UrlVerificationReportFileName:
        sValue = HtmlAttribute(ExtraReportName(QStringLiteral("URLVer")));
        break;
    case Tag::MatchesScanned: sValue = QString::number(Mission().SearchMatches); break;
    case Tag::DomainList: sValue = JsString(Mission().DomainName); break;
    case Tag::MenuItems: MenuItems(sValue); break;
    }
    return true;
}

// Writes into sValue step by step. Checked raises when there is no form, and the caller keeps what
// is there by then: the array and its entry 0.
void CReportsCommonInfo::MenuItems(QString& sValue) const
{
    using B = MissionCheckBox;
    const QString crLf = QStringLiteral("\r\n");
    // The indexes are fixed per report and not closed up. With only the alert box checked the
    // script gets Reports[0] and Reports[6], and the slots between are undefined, so a script that
    // walks the array has to skip them.
    sValue = QStringLiteral("var Reports = new Array();") + crLf;
    sValue += QStringLiteral("Reports[0] = new Array('Summary', 'This report provides a high level overview of the "
                             "metrics that affect your site\\'s visibility.','menu.htm',65)")
              + crLf;
    // The start ends with the opening quote of the file name and the end begins with its closing
    // quote, so a complete entry is start, name, end.
    struct Line {
        B box;
        QString start;
        QString fileName; // empty: the object's own name, given below
        QString end;
    };
    // The curly apostrophe does not end the single-quoted script string, so unlike the straight
    // one in entry 0 it needs no backslash.
    const QString rightQuote = QString(QChar(0x2019));
    const QList<Line> lines = {
        {B::chkRunLinkSiteStats,
         QStringLiteral("Reports[1] = new Array('Visibility', 'This report shows how many web pages from a web site "
                        "are published by the leading search engines along with how many links from other sites are "
                        "pointing at the home page of your site.','"),
         QStringLiteral("BackLinks"), QStringLiteral("',60)")},
        {B::chkConcise,
         QStringLiteral("Reports[2] = new Array('Engine', 'This report shows the current rank, previous rank and "
                        "change in a keyword")
             + rightQuote + QStringLiteral("s position categorized by search engine.','"),
         QStringLiteral("EngineSummary"), QStringLiteral("',60)")},
        {B::chkKeywordSummary,
         QStringLiteral("Reports[3] = new Array('Keyword', 'This report displays the current rank, previous rank and "
                        "change in a keyword")
             + rightQuote + QStringLiteral("s position categorized by keyword for each selected search engine.','"),
         QStringLiteral("KeywordSummary"), QStringLiteral("',60)")},
        {B::chkSummary,
         QStringLiteral("Reports[4] = new Array('Listings', 'This report shows the position of each keyword found, "
                        "along with the actual listing text displayed in the search engine results page.','"),
         QStringLiteral("Summary"), QStringLiteral("',60)")},
        {B::chkDetail,
         QStringLiteral("Reports[5] = new Array('Detail', 'This report displays the search engine listings for a "
                        "keyword by search engine providing visibility into your position relative to the "
                        "competition.','"),
         QString(), QStringLiteral("',60)")},
        {B::chkAlert,
         QStringLiteral("Reports[6] = new Array('Alert', 'This report shows listings that have dropped in ranking "
                        "since the last run of a mission.','"),
         QStringLiteral("Alert"), QStringLiteral("',40)")},
        {B::chkTrend,
         QStringLiteral("Reports[7] = new Array('Trend', 'This report shows changes in keyword position over time.','"),
         QString(), QStringLiteral("',45)")},
        {B::chkCompetitive,
         QStringLiteral("Reports[8] = new Array('Competitive', 'This report displays keyword positions in relation "
                        "to competing web sites.','"),
         QString(), QStringLiteral("',75)")},
        {B::chkPageKeyword,
         QStringLiteral("Reports[9] = new Array('URL/Keyword', 'This report shows the position of each keyword for "
                        "each keyword by URL for each search engine.','"),
         QStringLiteral("PageKey"), QStringLiteral("',75)")},
        {B::chkLog,
         QStringLiteral("Reports[10] = new Array('Log', 'This report displays the details of each mission run.','"),
         QStringLiteral("Log"), QStringLiteral("',40)")},
        {B::chkURLVer,
         QStringLiteral("Reports[11] = new Array('URL', 'This report shows if a URL is visible in the selected "
                        "search engines without considering keyword ranking.','"),
         QStringLiteral("URLVer"), QStringLiteral("',40)")},
    };
    for (const Line& line : lines) {
        if (!Checked(static_cast<qint32>(line.box)))
            continue;
        QString fileName;
        // The three rows without a prefix are detail, trend and competitive; the last branch is
        // the competitive one. A further row with an empty prefix would need its own branch before
        // it.
        if (!line.fileName.isEmpty())
            fileName = ExtraReportName(line.fileName);
        else if (line.box == B::chkDetail)
            fileName = m_detailReport;
        else if (line.box == B::chkTrend)
            fileName = m_trendReport;
        else
            fileName = m_competReport;
        // The fixed parts are already valid script, so only the file name is escaped. For mission
        // 12 the alert entry ends in 'Alert-12.htm',40).
        sValue += line.start + JsString(fileName) + line.end + crLf;
    }
}

QString CReportsCommonInfo::LogoFileName(const QString& logo) const
{
    // The file-name part after the last folder separator of either kind, so a
    // path written on another system gives its file name too.
    const qsizetype slash = qMax(logo.lastIndexOf(QLatin1Char('/')), logo.lastIndexOf(QLatin1Char('\\')));
    const QString name = logo.mid(slash + 1);
    // A logo is an image file of a plain name: nothing else is copied or linked.
    if (!CReportsTemplateMgr::IsSafeFileName(name) || !IsImageFile(name)) {
        // An empty setting just means that no logo was chosen, so only a name that was given and
        // turned down is noted.
        if (!logo.isEmpty())
            TraceLog::Instance().Note(QStringLiteral("Refused company logo: ") + logo);
        return {};
    }
    return name;
}

// Called by both logo tags, so a page that uses the two copies the file once.
void CReportsCommonInfo::CopyLogoOnce(const QString& logo, const QString& name)
{
    if (m_bLogoCopied)
        return;
    // Set before the copy is tried: when FileCopy raises, later tags do not try again and work
    // with whatever is in the folder.
    m_bLogoCopied = true;
    const QString source = CommonProcs::PlatformPath(logo);
    const QString target = CommonProcs::JoinPath(Mission().OutputPath, name);
    // A logo that already lies in the output folder must not be copied onto itself. The paths are
    // compared without regard to case because two spellings can mean one file.
    if (CommonProcs::FileExists(source) && QFileInfo(source).absoluteFilePath().compare(
                                               QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) != 0)
        modSerpcompass::FileCopy(source, target, true);
}

// Gives an address or a bare file name for use in an attribute, without an image element round it.
// A web address is passed on and nothing is copied; a local file is copied beside the report and
// linked by name. An empty or refused logo gives an empty text.
QString CReportsCommonInfo::CompanyLogo()
{
    IReportSettings* settings = Form().ReportSettings();
    if (!settings)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
    const QString logo = settings->CompanyLogo();
    if (IsWebAddress(logo))
        return HtmlAttribute(logo);
    const QString name = LogoFileName(logo);
    if (name.isEmpty()) {
        m_bLogoCopied = true;
        return {};
    }
    CopyLogoOnce(logo, name);
    return HtmlAttribute(name);
}

// Chooses in this order: a web logo is linked where it is, a local one is copied and linked by
// name, a local one that cannot be found gives a heading with a message, and with no logo set the
// product's own picture is used unless its mention is suppressed.
QString CReportsCommonInfo::CompanyLogoLink()
{
    IReportSettings* settings = Form().ReportSettings();
    if (!settings)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"), Module);
    const QString logo = settings->CompanyLogo();
    if (!logo.isEmpty() && IsWebAddress(logo))
        return QStringLiteral("<IMG SRC=") + QM + ReportEscaping::LinkHref(logo) + QM + QStringLiteral(" >");
    const QString outputPath = Mission().OutputPath;
    if (!logo.isEmpty()) {
        const QString name = LogoFileName(logo);
        // A refused name shows nothing at all, neither the missing-file message nor the product
        // picture.
        if (name.isEmpty()) {
            m_bLogoCopied = true;
            return {};
        }
        CopyLogoOnce(logo, name);
        // Tests the copy in the output folder and not the source, since the page links to the
        // copy. One left by an earlier run serves even when the source is gone.
        if (CommonProcs::FileExists(CommonProcs::JoinPath(outputPath, name)))
            return QStringLiteral("<IMG SRC=") + QM + HtmlAttribute(name) + QM + QStringLiteral(" ></TD>");
        QString missing = CommonModule::GetLocalizedString(9303, QStringLiteral("%1 file is missing."));
        // Only the logo's path is escaped; the localized text around it goes into the page as it
        // is.
        missing.replace(QLatin1String("%1"), HtmlText(logo));
        return QStringLiteral("<H2>") + missing + QStringLiteral("</H2>");
    }
    if (settings->SuppressMentionOfSerpcompass())
        return {};
    const QString productLogo = QStringLiteral("reporter.gif");
    const QString target = CommonProcs::JoinPath(outputPath, productLogo);
    // Shares the flag with CopyLogoOnce and CompanyLogo. Once either of them has set it, no copy
    // is made here and the picture is linked only if it is already in the folder.
    if (!m_bLogoCopied) {
        const QString source = ProgramFile(productLogo);
        // A picture already in the output folder is left as it is and not overwritten.
        if (CommonProcs::FileExists(source) && !CommonProcs::FileExists(target))
            modSerpcompass::FileCopy(source, target, true);
        m_bLogoCopied = true;
    }
    if (CommonProcs::FileExists(target))
        return QStringLiteral("<IMG SRC=") + QM + productLogo + QM + QStringLiteral(" > ");
    return {};
}

// Works from the mission record, while the logo and company name tags ask the form's settings.
// Name and address give the name as a link, an address alone gives the address as its own link
// text, a name alone gives plain text, and neither gives an empty text.
QString CReportsCommonInfo::CompanyLink() const
{
    const MissionDataType& mission = Mission();
    const QString website = mission.CompanyWebSite;
    const QString name = mission.CompanyName;
    // A mark for the visible text, put in last, so that the same replacement serves the linked and
    // the plain form.
    QString text = QStringLiteral("{@CompanyName}");
    if (!website.isEmpty()) {
        // "http://" goes in front of an address without a scheme only.
        const QString address = IsWebAddress(website) ? website : QStringLiteral("http://") + website;
        text = QStringLiteral("<A HREF=") + QM + ReportEscaping::LinkHref(address) + QM + QStringLiteral(">{@CompanyName}</A>");
    }
    if (!name.isEmpty())
        return text.replace(QLatin1String("{@CompanyName}"), HtmlText(name));
    if (!website.isEmpty())
        return text.replace(QLatin1String("{@CompanyName}"), HtmlText(website));
    return {};
}

// ---------------------------------------------------------------- conditions

bool CReportsCommonInfo::ProcessIfNode(CReportsTemplateDOMNode& oNode, bool& bProcess)
{
    // Starts as false, so a condition that raises before it is decided leaves its section out.
    bProcess = false;
    const QString& cond = oNode.Condition();
    // False here means "not a common condition", which is different from a condition that does not
    // hold; the latter returns true with bProcess false.
    if (!FindCondition(cond))
        return false;
    try {
        bool ok = false;
        const bool testValue = oNode.TestBoolean(ok);
        // A test value that cannot be read as a boolean is raised and caught a few lines down: the
        // node counts as answered and its section is not shown.
        if (!ok)
            throw AppError(13, QStringLiteral("Type mismatch"), Module);
        IfState(cond, testValue, oNode, bProcess);
    } catch (const std::exception&) {
        // Answered; bProcess keeps what it had become.
    }
    return true;
}

// True for conditions that neither use nor change the link count, add no markers to the node and
// do not read the settings files, so asking twice without a change of mission or form gives the
// same answer.
bool CReportsCommonInfo::IsSteadyCondition(const QString& cond)
{
    const CondRow* row = FindCondition(cond);
    // The update and dealer conditions read the settings files.
    return row && row->kind == Kind::Plain && row->cond != Cond::ScoUpdateDownloaded
           && row->cond != Cond::DealerVersion;
}

// The result is true on each path; the answer itself is in bProcess, which is only ever set to
// true here and must be false on entry. Apart from deciding, it may change the link count and add
// marker nodes to the template node.
bool CReportsCommonInfo::IfState(const QString& cond, bool testValue, CReportsTemplateDOMNode& oNode, bool& bProcess)
{
    const CondRow* found = FindCondition(cond);
    // A name outside the table gets the default row, which is Plain with the first Cond value.
    // ProcessIfNode filters such names out before it calls.
    const CondRow row = found ? *found : CondRow{};
    // Without a mission form no box can be read: a condition on a box then
    // holds for neither test value and changes no count.
    if (!m_missionForm) {
        // Lists the conditions that go on to call Checked, which raises without a form. A new
        // condition that reads a box belongs here too. LASTREPORTLINK is not listed, as it uses
        // only the count.
        const bool readsBox = (row.kind == Kind::Links && testValue) || row.kind == Kind::Created
                              || row.kind == Kind::CreatedNotCounted
                              || (row.kind == Kind::Plain
                                  && (row.cond == Cond::ActualResultsDeleted || row.cond == Cond::ArchivedReportsEnabled
                                      || row.cond == Cond::VistaledgersEnabled));
        if (readsBox)
            return true;
    }
    // Puts the section's two marker comments in as first and last child. Nodes can be evaluated
    // more than once, for example in a repeated block, so a marker that is already in place is not
    // added again. A node without children gets none.
    auto bracket = [&oNode, &cond]() {
        QString begin;
        QString end;
        if (!oNode.HasChildNodes() || !SectionMarkers(cond, begin, end))
            return;
        CReportsTemplateDOMNodes& children = oNode.ChildNodes();
        // The children are counted from 1. The begin marker goes in front of the first child, and
        // the count below is read afterwards, so it includes the new node.
        if (children.Item(1)->Text() != begin)
            children.Add(std::make_shared<CReportsTemplateDOMNode>(CReportsTemplateDOMNode::TextNode, begin),
                         std::nullopt, 1);
        if (children.Item(children.Count())->Text() != end)
            children.Add(std::make_shared<CReportsTemplateDOMNode>(CReportsTemplateDOMNode::TextNode, end));
    };

    switch (row.kind) {
    case Kind::Links:
        // With a test for false nothing is counted and the section is left out, whatever boxes are
        // checked.
        if (testValue) {
            qint32 count = 0;
            for (const MissionCheckBox box : LinkedReportBoxes()) {
                if (Checked(static_cast<qint32>(box)))
                    ++count;
            }
            // Set afresh and not added to, so each list of links on a page starts its own
            // countdown. This node has to come before the CREATED and LASTREPORTLINK nodes that
            // use the count.
            m_nReportLinksLeft = count;
            bProcess = true;
        }
        return true;
    case Kind::LastLink:
        // With three reports checked the count starts at 3 and the CREATED nodes bring it to 2, 1
        // and 0; only after the third does a test for true hold. Until then a test for false
        // holds, which suits a separator between links. A count below zero still means the last
        // link.
        if ((m_nReportLinksLeft <= 0) == testValue) {
            bProcess = true;
            bracket();
        }
        return true;
    case Kind::Created:
    case Kind::CreatedNotCounted: {
        const bool checked = Checked(static_cast<qint32>(row.box));
        if (checked == testValue) {
            bProcess = true;
            // Only the section for a created report is marked; the one for a report not created
            // gets no comments.
            if (testValue)
                bracket();
        }
        // Counts down whenever the box is checked, whatever the node tests for. The visibility
        // statistics are no report link and leave the count alone.
        if (row.kind == Kind::Created && checked)
            --m_nReportLinksLeft;
        return true;
    }
    case Kind::Plain: break;
    }

    // From here on only Plain conditions are left. They work out a state first and compare it with
    // the test value at the end, so one condition serves both the section for yes and the one for
    // no.
    bool state = false;
    switch (row.cond) {
    case Cond::ActualResultsDeleted: state = Checked(static_cast<qint32>(MissionCheckBox::chkCleanUp)); break;
    case Cond::SuppressMention: state = Mission().SuppressSerpcompass != 0; break;
    case Cond::ShowCompanyLogo: state = !Mission().CompanyLogo.isEmpty(); break;
    case Cond::ShowCompanyName: state = !Mission().CompanyName.isEmpty(); break;
    case Cond::ArchivedReportsEnabled: state = Checked(static_cast<qint32>(MissionCheckBox::ArchiveCheck)); break;
    case Cond::VistaledgersEnabled:
        state = Checked(static_cast<qint32>(MissionCheckBox::chkExportToVistaledger));
        break;
    case Cond::DebugMode: state = GlobalModule::Switches().gbDesignMode; break;
    case Cond::SuppressTips: state = Mission().SuppressTips != 0; break;
    case Cond::KeywordsSearched: state = Mission().SearchKeywordsCheck != 0; break;
    // This and the next option hold for the value 1 alone, whereas the checks against 0 above
    // accept other non-zero values too.
    case Cond::DisplayTopPageOnly: state = Mission().ConciseTopPageOnly == 1; break;
    case Cond::DisplayNoPageFoundOption: state = Mission().IncludeNoPageFoundOption == 1; break;
    // The sense is turned round: the extra column shows while the option is 0.
    case Cond::DisplayExtraSponsoredColumn: state = Mission().IncludeSponsoredOption == 0; break;
    case Cond::ScoUpdateDownloaded:
        // A setting that is missing reads as "False". The comparison ignores case, so "True" and
        // "TRUE" both count.
        state = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Check Update"),
                                         QStringLiteral("UpdateFound"), QStringLiteral("False"))
                    .compare(QLatin1String("TRUE"), Qt::CaseInsensitive)
                == 0;
        break;
    case Cond::IncludeGraphs: state = Mission().IncludeGraphs != 0; break;
    // A copy sold by a reseller carries the reseller's identifier in the settings file.
    case Cond::DealerVersion: state = !CDealerInfo::Instance().ID().isEmpty(); break;
    default: break;
    }
    // Both false is a match as well: a node that tests for false is shown when the state is false.
    if (state == testValue)
        bProcess = true;
    return true;
}

// ---------------------------------------------------------------- cell helpers

void CReportsCommonInfo::SpecifyLinkClass(const CReportsTemplateDOMNode& oNode, QString& sValue) const
{
    // Without a link class, or without a text to hold an anchor, nothing changes.
    const QString& linkClass = oNode.LinkClass();
    if (linkClass.isEmpty() || sValue.isEmpty())
        return;
    // An anchor that starts "<a href=" becomes one that starts "<a class=", with the class in
    // quotes and href after it. The closing blank keeps the old attributes apart from the new one.
    const QString replacement = QStringLiteral("<a class=") + QM + HtmlAttribute(linkClass) + QM + QLatin1Char(' ');
    QString out;
    out.reserve(sValue.size() + 32);
    qsizetype from = 0;
    while (true) {
        // Finds "<A " too, as the links built in capitals by CleanPosition and CompanyLink begin
        // that way. The blank in the pattern keeps other elements that start with an a, such as
        // "<abbr>", from matching.
        const qsizetype at = sValue.indexOf(QLatin1String("<a "), from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(sValue).mid(from, at - from);
        out += replacement;
        // Moves past the three characters of "<a ". The search runs over the source text and the
        // result grows apart from it, so an inserted anchor is not found again.
        from = at + 3;
    }
    out += QStringView(sValue).mid(from);
    sValue = out;
}

// For numbers, 7 gives "7", 0 gives the not-found text, -1 gives sNegativeText and anything below
// -1 is treated like 0. A value that is not of a number type is shown as escaped text. Both text
// parameters go in unescaped, so the caller must pass them ready for HTML.
QString CReportsCommonInfo::CleanPosition(const QVariant& nPosition, const QVariant& nMatches, bool bSuppressLink,
                                          const QString& sNotFoundText, const QString& sNegativeText) const
{
    QString result;
    const bool isNumber = IsNumberValue(nPosition);
    double position = isNumber ? nPosition.toDouble() : 0;
    if (isNumber && position < -1)
        position = 0;
    const bool notFound = isNumber && position == 0;
    // The not-found text links to the help page unless the caller suppresses it. The same test
    // closes the anchor further down, and the two must stay alike or the markup is left open.
    if (notFound && !bSuppressLink)
        result = QStringLiteral("<A HREF=") + QM + ReportEscaping::LinkHref(NotFoundHelpUrl()) + QM + QLatin1Char('>');
    // A match count equal to the NoListings mark is no real count, so it gets its own text and
    // does not end up in the "%1" of the not-found text.
    if (notFound && IsNumberValue(nMatches) && nMatches.toInt() == CReportsResult::NoListings) {
        result += KeywordStandingTexts::NoListingsText();
    } else if (notFound) {
        QString text = sNotFoundText;
        // "%1" stands for the number of matches looked at: "Not in first %1" with 50 gives "Not in
        // first 50".
        if (text.contains(QLatin1Char('%')))
            text.replace(QLatin1String("%1"), NumberText(nMatches));
        result += text;
    } else if (isNumber && position < 0) {
        result += sNegativeText;
    } else if (isNumber) {
        result += NumberText(nPosition);
    } else {
        result += HtmlTextKeepNbsp(nPosition.toString());
    }
    if (notFound && !bSuppressLink)
        result += QStringLiteral("</A>");
    // Without links the text gets ordinary blanks in place of the entity. This covers the caller's
    // texts as well as the position itself.
    if (bSuppressLink && result.contains(QLatin1Char('&')))
        result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return result;
}

// Makes a text usable as part of a file name by putting "_" for each character of the list, one
// for one: "a.com/x?y" gives "a.com_x_y". Whole numbers lose their decimals first, so 12.0 gives
// "12".
QString CReportsCommonInfo::EncodeReportData(const QVariant& sText)
{
    QString text = IsNumberValue(sText) ? NumberText(sText) : sText.toString();
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|'");
    for (QChar& c : text) {
        if (unsafe.contains(c))
            c = QLatin1Char('_');
    }
    return text;
}

// For text that goes inside a quoted script string; the quotes themselves are the caller's to add.
QString CReportsCommonInfo::EscapeReportData(const QVariant& sText)
{
    return JsString(IsNumberValue(sText) ? NumberText(sText) : sText.toString());
}

// Holds the names for one folder at a time; a second call replaces the first list. The names are
// kept just as given, so they have to follow the spelling that the lookups use.
void CReportsCommonInfo::KeepHtmFiles(const QString& folder, QSet<QString> names)
{
    m_htmFolder = folder;
    m_htmFiles = std::move(names);
    // The separate flag lets an empty list count as known, which is different from having no list.
    m_htmKept = true;
}

// Pointers handed out by HtmFilesOf refer to the set cleared here, so they must not be used after
// this call.
void CReportsCommonInfo::ForgetHtmFiles()
{
    m_htmFolder.clear();
    m_htmFiles.clear();
    m_htmKept = false;
}

// A null result means that nothing is kept for this folder, not that the folder is empty. The path
// is compared as written, so another spelling of the same folder gives null. The pointer is to the
// member set and serves until the list is replaced or forgotten.
const QSet<QString>* CReportsCommonInfo::HtmFilesOf(const QString& folder) const
{
    return m_htmKept && m_htmFolder == folder ? &m_htmFiles : nullptr;
}

// Looks in the folder itself and not in those below it, and takes hidden files too. A folder that
// does not exist gives an empty set.
QSet<QString> CReportsCommonInfo::ListArchivedPages(const QString& folder)
{
    QSet<QString> names;
    QDirIterator files(folder, {QStringLiteral("*.htm")}, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        // The start of the name is compared without regard to case, and names are stored in upper
        // case: "archive_D1.htm" is kept as "ARCHIVE_D1.HTM". Whoever looks a name up in the set
        // has to put it in upper case first.
        if (name.startsWith(QLatin1String("archive_D"), Qt::CaseInsensitive))
            names.insert(name.toUpper());
    }
    return names;
}

/*
 * Turns the mission's LinkSite.dat history into the script text of the back-links page and two
 * graph images per domain. ReplaceTag answers DATASET through DataSet, which reads the whole
 * history with ReadHistory, writes one script object per domain and, when graphs are wanted and
 * there is an output, lets MakeGraphs draw them under the names the script refers to. This run's
 * counts come from the search list handed in by SetReportSearchList, while the lowest, highest and
 * dated counts come from the file. The history is not kept between calls, so each DATASET reads
 * the file again.
 */
#include "reports/reports_back_links_report.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/charts/series_chart.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reports/more_report_writers.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "services/mission_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

using ReportEscaping::HtmlText;
using ReportEscaping::JsString;

namespace {

// Items of a comma list, blanks around them removed, empty ones dropped.
QStringList SplitTrimmed(const QString& text)
{
    // "a.com, ,b.com " gives the two items "a.com" and "b.com".
    QStringList items;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// A file name of ours as a relative link.
QString LinkName(const QString& fileName)
{
    // Letters, digits and the four marks stay, and other characters become their UTF-8 bytes in
    // percent form: a blank gives %20. The result is plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName, "-._~"));
}

// Escaping comes before the quotes go round the text, so a quote inside it cannot end the script
// string early.
QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + JsString(text) + QLatin1Char('\'');
}

} // namespace

std::unique_ptr<IReportWriter> CreateBackLinksReportWriter()
{
    return std::make_unique<CReportsBackLinksReport>();
}

CReportsBackLinksReport::CReportsBackLinksReport()
    : RankingReportWriter(QStringLiteral("CReportsBackLinksReport"),
                          CommonModule::GetLocalizedString(9316, QStringLiteral("Back-links Report")), 1)
{
}

CReportsBackLinksReport::~CReportsBackLinksReport() = default;

// Used both for the file that is drawn and for the link in the script, which keeps the two in
// step. Percent-encoding is added by LinkName for the link only; the file on disk has the plain
// name.
QString CReportsBackLinksReport::LinkGraphName(const QString& domain)
{
    return QStringLiteral("link-") + CReportsCommonInfo::EncodeReportData(domain) + QStringLiteral(".png");
}

QString CReportsBackLinksReport::SaturationGraphName(const QString& domain)
{
    return QStringLiteral("sat-") + CReportsCommonInfo::EncodeReportData(domain) + QStringLiteral(".png");
}

// Goes through the file once and collects domains, engines and dates in the order they first
// appear. A mission domain without a usable line is missing from the result rather than present
// and empty. Raises AppError 53 when the file cannot be opened.
QList<CReportsBackLinksReport::DomainHistory> CReportsBackLinksReport::ReadHistory() const
{
    const MissionDataType& mission = Mission();
    QStringList domains;
    for (QString entry : SplitTrimmed(mission.DomainName)) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            entry.truncate(slash);
        if (!entry.isEmpty() && !domains.contains(entry))
            domains.append(entry);
    }

    QList<DomainHistory> history;
    QFile file(CommonProcs::JoinPath(mission.OutputPath, QStringLiteral("LinkSite.dat")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(53, QStringLiteral("File not found: LinkSite.dat"), ClassName());
    while (!file.atEnd()) {
        // Lines are UTF-8; a line that is not (written by an earlier version
        // in the ANSI code page) is read in that code page.
        QByteArray bytes = file.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        // A new decoder for each line, so a bad byte in one line sets the error flag for that line
        // only.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(bytes);
        if (utf8.hasError())
            line = TextCodec::Decode(bytes, TextCodec::Windows1252);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The five fields are date with time, engine, kind, domain and count, such as "D
        // T,EngineA,link,site.com,120". SplitTrimmed drops empty items, so a line with an empty
        // field comes out shorter than five and is passed over.
        const QStringList fields = SplitTrimmed(line);
        if (fields.size() != 5 || !domains.contains(fields.at(3)))
            continue;
        // The date is what stands before the first blank; the time after it is dropped, so two
        // runs on one day share a date. A field without a blank gives -1 and the line is skipped.
        const qsizetype blank = fields.at(0).indexOf(QLatin1Char(' '));
        bool ok = false;
        const qint32 value = fields.at(4).toInt(&ok);
        if (blank <= 0 || !ok)
            continue;
        const QString date = fields.at(0).left(blank);
        const QString& engineName = fields.at(1);
        const QString& domainName = fields.at(3);
        // Anything other than exactly "link" is booked as saturation.
        const bool isLink = fields.at(2) == QLatin1String("link");

        qsizetype d = 0;
        while (d < history.size() && history.at(d).domain != domainName)
            ++d;
        if (d == history.size())
            history.append({domainName, {}, {}});
        // Taken after the append above, since appending may move the list's elements. The same
        // order holds for the engine reference further down.
        DomainHistory& domain = history[d];
        qsizetype e = 0;
        while (e < domain.engines.size() && domain.engines.at(e).engine != engineName)
            ++e;
        if (e == domain.engines.size()) {
            EngineHistory engine;
            engine.engine = engineName;
            // This run's counts are looked up once, when the engine first turns up for the domain.
            // The link and the site count can sit in two separate searches, so the loop does not
            // stop at a first match. Without a matching search the "NA" defaults stay.
            if (m_ReportSearchList) {
                for (const std::shared_ptr<EngineClass>& search : *m_ReportSearchList) {
                    if (search->EngineName() != engineName)
                        continue;
                    if (search->Url() == QStringLiteral("link:") + domainName)
                        engine.link = search->LinkSearchCount();
                    if (search->Url() == QStringLiteral("site:") + domainName)
                        engine.sat = search->SiteSearchCount();
                }
            }
            domain.engines.append(engine);
        }
        EngineHistory& engine = domain.engines[e];
        // The dates are shared by the engines of a domain, which gives its graphs one common axis.
        if (!domain.dates.contains(date))
            domain.dates.append(date);
        // The minimum is kept as text so that empty means "no count yet", apart from a real 0.
        // Counts of 120, 80 and 200 leave a minimum of 80 and a maximum of 200. A second line for
        // the same date replaces the dated value, but the earlier count still weighs in both
        // limits.
        QString& minimum = isLink ? engine.linkMin : engine.satMin;
        qint32& maximum = isLink ? engine.linkMax : engine.satMax;
        if (minimum.isEmpty() || minimum.toInt() > value)
            minimum = QString::number(value);
        if (maximum < value)
            maximum = value;
        (isLink ? engine.linkByDate : engine.satByDate).insert(date, value);
    }
    NestedWait::ProcessEvents("CReportsBackLinksReport::ReadHistory");
    return history;
}

QString CReportsBackLinksReport::SavedPage(const QString& engine, const QString& domain, const QString& kind) const
{
    if (Mission().chkCleanUp != 0 || !m_ReportSearchList)
        return {};
    // The address must be exactly the kind, a colon and the domain, such as "site:a.com". The
    // first match ends the search, even when it has no local file; then the answer is empty.
    for (const std::shared_ptr<EngineClass>& search : *m_ReportSearchList) {
        if (search->EngineName() != engine || search->Url() != kind + QLatin1Char(':') + domain)
            continue;
        const QString local = search->LocalFileName();
        return local.isEmpty() ? QString() : LinkName(CommonProcs::FileNamePart(local));
    }
    return {};
}

// The chart takes its data as comma lists, so the values 3, 0 and 7 are passed as "3,0,7", in the
// order of the axis entries. A series without a name gets an empty one, as value() does not fail
// past the end. On failure the exception goes on to the caller.
void CReportsBackLinksReport::CreateGraph(const QStringList& axis, const QList<QList<qint32>>& series,
                                          const QStringList& names, const QString& imageName,
                                          const QString& title) const
{
    const QString path = CommonProcs::JoinPath(Mission().OutputPath, imageName);
    try {
        SeriesChart chart;
        for (qsizetype i = 0; i < series.size(); ++i) {
            QStringList values;
            for (const qint32 v : series.at(i))
                values.append(QString::number(v));
            chart.AddDataSeries(values.join(QLatin1Char(',')), names.value(i));
        }
        chart.SetAxisSeries(axis.join(QLatin1Char(',')));
        chart.SetTitle(title);
        chart.SetWidth(375);
        chart.SetHeight(230);
        chart.SetBackColor(QStringLiteral("#EDEDED"));
        chart.SetTitleFontSize(10);
        chart.SetLegendFontSize(9);
        chart.BuildImage();
        chart.SaveImage(path);
    } catch (...) {
        // An old graph must not pass for this run's.
        QFile::remove(path);
        throw;
    }
}

void CReportsBackLinksReport::MakeGraphs(const DomainHistory& domain) const
{
    QList<QList<qint32>> links;
    QList<QList<qint32>> saturations;
    QStringList names;
    for (const EngineHistory& engine : domain.engines) {
        QList<qint32> link;
        QList<qint32> sat;
        // Each engine gets one value per date so that its series lines up with the axis. An engine
        // counted 5 on the first and 8 on the third of three dates gives 5, 0, 8.
        for (const QString& date : domain.dates) {
            link.append(engine.linkByDate.value(date, 0));
            sat.append(engine.satByDate.value(date, 0));
        }
        links.append(link);
        saturations.append(sat);
        names.append(engine.engine);
    }
    const struct {
        const QList<QList<qint32>>* series;
        QString name;
        QString title;
    } graphs[] = {
        {&links, LinkGraphName(domain.domain), QStringLiteral("Link Popularity")},
        {&saturations, SaturationGraphName(domain.domain), QStringLiteral("Search Engine Saturation")},
    };
    // Each graph has its own try block, so a failure that is reported in the first one does not
    // keep the second from being drawn.
    for (const auto& graph : graphs) {
        TraceScope trace(ClassName(), QStringLiteral("Sub CreateGraph"), {{QStringLiteral("sImageName"), graph.name}});
        try {
            CreateGraph(domain.dates, *graph.series, names, graph.name, graph.title);
        } catch (const std::exception& error) {
            trace.ReportOrRethrow(error);
        }
    }
}

// Each domain's script object goes to out as soon as it is built; the returned text is the
// JumpList line alone.
QString CReportsBackLinksReport::DataSet(ReportOutput* out) const
{
    const QList<DomainHistory> history = ReadHistory();
    const bool graphs = Mission().IncludeGraphs == 1;
    // DataSet counts from 1 in the script, while the Data rows inside an object count from 0.
    for (qsizetype n = 0; n < history.size(); ++n) {
        const DomainHistory& domain = history.at(n);
        const QString at = QStringLiteral("DataSet[%1]").arg(n + 1);
        QString text = at + QStringLiteral(" = new Object();\r\n");
        text += at + QStringLiteral(".Domain = ") + Quoted(domain.domain) + QStringLiteral("\r\n");
        text += at + QStringLiteral(".Img1 = ") + Quoted(LinkName(LinkGraphName(domain.domain))) + QStringLiteral("\r\n");
        text += at + QStringLiteral(".Img2 = ") + Quoted(LinkName(SaturationGraphName(domain.domain))) +
                QStringLiteral("\r\n");
        text += at + QStringLiteral(".Data = new Array()\r\n");
        for (qsizetype j = 0; j < domain.engines.size(); ++j) {
            const EngineHistory& e = domain.engines.at(j);
            // The order is what the page's script reads by position: engine and three saturation
            // figures, engine and three link figures, then the two saved pages.
            const QStringList values = {e.engine,
                                        e.sat,
                                        e.satMin,
                                        QString::number(e.satMax),
                                        e.engine,
                                        e.link,
                                        e.linkMin,
                                        QString::number(e.linkMax),
                                        SavedPage(e.engine, domain.domain, QStringLiteral("site")),
                                        SavedPage(e.engine, domain.domain, QStringLiteral("link"))};
            // The values are escaped singly and then joined with the quotes between them, so the
            // separators themselves stay unescaped.
            QStringList quoted;
            for (const QString& v : values)
                quoted.append(JsString(v));
            text += at + QStringLiteral(".Data[%1] = new Array('").arg(j) + quoted.join(QStringLiteral("','")) +
                    QStringLiteral("')\r\n");
        }
        if (out)
            out->Write(text);
        if (graphs && out)
            MakeGraphs(domain);
    }
    // The options are HTML inside a script string, so the domain is escaped for HTML first and the
    // finished markup for the script afterwards.
    QString options;
    for (const DomainHistory& domain : history) {
        const QString escaped = HtmlText(domain.domain);
        options += QStringLiteral("<option value=\"") + escaped + QStringLiteral("\">") + escaped +
                   QStringLiteral("</option>");
    }
    const QString jumpList = QStringLiteral("var JumpList = '") + JsString(options) + QLatin1Char('\'');
    if (out)
        out->Write(jumpList);
    return jumpList;
}

// A false return leaves the tag to the caller; value is set only for the names answered here.
bool CReportsBackLinksReport::ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value)
{
    (void)node;
    if (name == QLatin1String("REPORTTITLE") || name == QLatin1String("MISSIONNAME")) {
        value = HtmlText(Mission().MissionName);
    } else if (name == QLatin1String("DATASET")) {
        // The text is written as it is made; the frame writes nothing more.
        const QString text = DataSet(out);
        value = out ? QString() : text;
    } else {
        return false;
    }
    return true;
}

bool CReportsBackLinksReport::IfCondition(const QString& condition, Node& node, bool& holds)
{
    if (condition != QLatin1String("DISPLAYLINKSEARCH"))
        return false;
    bool searched = false;
    if (m_ReportSearchList)
        for (const std::shared_ptr<EngineClass>& search : *m_ReportSearchList)
            searched = searched || search->IsDomainLinkSearch() || search->IsDomainSiteSearch();
    // Without a search list searched stays false, so a node that tests for false is the one that
    // holds.
    holds = searched == TestValueOf(node);
    return true;
}

bool CReportsBackLinksReport::ExistsData(const QString& condition, Node& node, bool& exists)
{
    (void)node;
    if (condition != QLatin1String("ARCHIVEDREPORTS"))
        return false;
    exists = false;
    return true;
}

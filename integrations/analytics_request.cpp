#include "integrations/analytics_request.h"

#include "core/html_char_encoding.h"
#include "core/xml_dom_document.h"
#include "core/xml_dom_node.h"
#include "integrations/analytics_cipher.h"
#include "net/connection/http_page_client.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "platform/config_store.h"

#include <QFile>
#include <QUrl>

namespace {

const QString Module = QStringLiteral("AnalyticsRequest");

QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// "key=value&" with the value percent-encoded.
QString Piece(const char* key, const QString& value)
{
    return QLatin1String(key) + QLatin1Char('=') + Encoded(value) + QLatin1Char('&');
}

QString FirstChildText(const std::shared_ptr<CXmlDOMNode>& node)
{
    if (!node || node->ChildNodes().Count() == 0)
        return {};
    return node->ChildNodes().Item(1)->Text();
}

std::shared_ptr<CXmlDOMNode> Root(CXmlDOMDocument& document, const QString& answer)
{
    document.LoadXML(AnalyticsRequest::RemoveComments(answer));
    return document.DocumentElement();
}

std::shared_ptr<CXmlDOMNode> Find(const std::shared_ptr<CXmlDOMNode>& root, const char* path)
{
    return root ? root->SelectSingleNode(QLatin1String(path)) : nullptr;
}

} // namespace

QString AnalyticsRequest::BaseUrl(const QString& account, const QString& server, const QString& port)
{
    QString host = server.trimmed();
    QString thePort = port.trimmed();
    QString scheme = QStringLiteral("http://");
    if (!account.isEmpty()) {
        host = GlobalModule::EngineConfig().Get(QStringLiteral("TallyhawkExportHost"), QString()).toString().trimmed();
        thePort = QStringLiteral("80");
    }
    for (const char* prefix : {"https://", "http://"}) {
        if (host.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            scheme = QLatin1String(prefix);
            host = host.mid(static_cast<qsizetype>(qstrlen(prefix)));
        }
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@')))
        return {};
    if (scheme == QLatin1String("https://") && account.isEmpty() && thePort.isEmpty())
        thePort = QStringLiteral("443");
    return scheme + host + (thePort.isEmpty() ? QString() : QLatin1Char(':') + thePort)
           + QStringLiteral("/kvd/bin/KVDExport?");
}

QString AnalyticsRequest::NoServerText()
{
    return QStringLiteral("No Tallyhawk server is set up for this connection: nothing was sent.");
}

QString AnalyticsRequest::ProfileListQuery(const QString& user, const QString& password, const QString& accountAlias)
{
    const AnalyticsCipher cipher;
    return QStringLiteral("controlData=1&") + Piece("username", cipher.Encrypt(user))
           + Piece("password", cipher.Encrypt(password)) + Piece("accountAlias", accountAlias)
           + QStringLiteral("uncompressed=1&source=serpcompass");
}

QString AnalyticsRequest::KeywordTemplate(const QString& report)
{
    return report == QLatin1String("topsearchkeyphrases") || report == QLatin1String("topsearchkeywords")
               ? QStringLiteral("_internal_sco.wct")
               : QStringLiteral("default");
}

namespace {

QString ReportQuery(const QString& profile, const QString& report, const QString& macroPiece, const QString& user,
                    const QString& password, const QString& accountAlias, const QString& maxItems,
                    const QString& templateName)
{
    const AnalyticsCipher cipher;
    QString query = Piece("profile", profile) + Piece("report", report) + macroPiece + Piece("username", cipher.Encrypt(user))
                    + Piece("password", cipher.Encrypt(password)) + Piece("accountAlias", accountAlias)
                    + Piece("numTableItems", maxItems) + QStringLiteral("uncompressed=1&");
    if (templateName.toLower() != QLatin1String("default"))
        query += Piece("template", templateName);
    return query + QStringLiteral("source=serpcompass");
}

} // namespace

QString AnalyticsRequest::KeywordReportQuery(const QString& profile, const QString& report, const QString& dateRangeMacro,
                                             const QString& user, const QString& password, const QString& accountAlias,
                                             const QString& maxItems)
{
    // The macros are held encoded and go as they stand.
    return ReportQuery(profile, report, QStringLiteral("dateRangeType=macro&dateRangeMacro=") + dateRangeMacro + QLatin1Char('&'),
                       user, password, accountAlias, maxItems, KeywordTemplate(report));
}

QString AnalyticsRequest::EntryPageQuery(const QString& profile, const QString& report, const QDate& day,
                                         const QString& user, const QString& password, const QString& accountAlias,
                                         const QString& maxItems, const QString& templateName, bool partialDays)
{
    const QString macro = day.toString(QStringLiteral("yyyy")) + QStringLiteral(".m") + day.toString(QStringLiteral("MM"))
                          + QStringLiteral(".d") + day.toString(QStringLiteral("dd"));
    return ReportQuery(profile, report, QStringLiteral("dateRangeType=macro&dateRangeMacro=") + macro + QLatin1Char('&'),
                       user, password, accountAlias, maxItems, templateName)
           + (partialDays ? QStringLiteral("&exportPartialDays=1") : QStringLiteral("&exportPartialDays=0"));
}

const QList<std::pair<QString, QString>>& AnalyticsRequest::DateRanges()
{
    static const QList<std::pair<QString, QString>> ranges = {
        {QStringLiteral("Today"), QStringLiteral("%25start%3dday%3bduration%3dday%2b1%25")},
        {QStringLiteral("Yesterday"), QStringLiteral("%25start%3dday%2d1%3bduration%3dday%2b1%25")},
        {QStringLiteral("This Week"), QStringLiteral("%25start%3dweek%3bduration%3dweek%2b1%25")},
        {QStringLiteral("Last Week"), QStringLiteral("%25start%3dweek%2d1%3bduration%3dweek%2b1%25")},
        {QStringLiteral("Last 7 Days"), QStringLiteral("%25start%3dday%2d7%3bduration%3dday%2b7%25")},
        {QStringLiteral("Last 30 Days"), QStringLiteral("%25start%3dday%2d30%3bduration%3dday%2b30%25")},
        {QStringLiteral("This Month"), QStringLiteral("%25start%3dmonth%3bduration%3dmonth%2b1%25")},
        {QStringLiteral("Last Month"), QStringLiteral("%25start%3dmonth%2d1%3bduration%3dmonth%2b1%25")},
        {QStringLiteral("This Quarter"), QStringLiteral("%25start%3dquarter%3bduration%3dquarter%2b1%25")},
        {QStringLiteral("Last Quarter"), QStringLiteral("%25start%3dquarter%2d1%3bduration%3dquarter%2b1%25")},
        {QStringLiteral("This Year"), QStringLiteral("%25start%3dyear%3bduration%3dyear%2b1%25")},
        {QStringLiteral("Last Year"), QStringLiteral("%25start%3dyear%2d1%3bduration%3dyear%2b1%25")},
    };
    return ranges;
}

const QList<std::pair<QString, QString>>& AnalyticsRequest::Reports()
{
    static const QList<std::pair<QString, QString>> reports = {
        {QStringLiteral("Search Phrases"), QStringLiteral("topsearchkeyphrases")},
        {QStringLiteral("Search Keywords"), QStringLiteral("topsearchkeywords")},
    };
    return reports;
}

QString AnalyticsRequest::Fetch(const QString& url)
{
    // The request's address carries the log-in: only its form reaches the trace.
    TraceScope trace(Module, QStringLiteral("Fetch"));
    CHttpClient client;
    return client.DownloadWebpage(url, true);
}

QString AnalyticsRequest::ConnectionFailureText()
{
    return QStringLiteral("A failure occured while attempting to connect to a Tallyhawk server.  Please check all "
                          "information provided and try again later.");
}

QString AnalyticsRequest::RemoveComments(const QString& answer)
{
    QString text = answer;
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<!--"), position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("-->"), open + 4);
        if (close < 0)
            break;
        text.remove(open, close + 3 - open);
        position = open;
    }
    return text;
}

AnalyticsRequest::Profiles AnalyticsRequest::ReadProfiles(const QString& answer)
{
    Profiles result;
    CXmlDOMDocument document;
    const std::shared_ptr<CXmlDOMNode> root = Root(document, answer);
    const std::shared_ptr<CXmlDOMNode> list = Find(root, "Config/ProfileList");
    if (!list) {
        if (const std::shared_ptr<CXmlDOMNode> description = Find(root, "Error/Description"))
            result.message = QStringLiteral("\r\n\r\nError Message From Server: \r\n")
                             + modHTMLCharEncoding::DecodeEntities(FirstChildText(description));
        return result;
    }
    result.found = true;
    if (!list->HasChildNodes()) {
        result.message = QStringLiteral("No Profiles Found");
        return result;
    }
    const CXmlDOMNodes profiles = list->SelectNodes(QStringLiteral("Profile"));
    for (qint32 i = 1; i <= profiles.Count(); ++i) {
        const std::shared_ptr<CXmlDOMNode> profile = profiles.Item(i);
        result.profiles.append({FirstChildText(profile->SelectSingleNode(QStringLiteral("Key"))),
                                FirstChildText(profile->SelectSingleNode(QStringLiteral("Description")))});
    }
    return result;
}

AnalyticsRequest::Keywords AnalyticsRequest::ReadKeywords(const QString& answer)
{
    Keywords result;
    CXmlDOMDocument document;
    const std::shared_ptr<CXmlDOMNode> root = Root(document, answer);
    const std::shared_ptr<CXmlDOMNode> table = Find(root, "Report/Chapter/Contents/Table");
    if (!table) {
        std::shared_ptr<CXmlDOMNode> description = Find(root, "Error/Description");
        if (!description)
            description = Find(root, "Report/Error/Description");
        result.message = FirstChildText(description);
        return result;
    }
    result.found = true;
    const CXmlDOMNodes rows = table->SelectNodes(QStringLiteral("Row"));
    for (qint32 r = 1; r <= rows.Count(); ++r) {
        const CXmlDOMNodes data = rows.Item(r)->SelectNodes(QStringLiteral("Data"));
        for (qint32 d = 1; d <= data.Count(); ++d) {
            const CXmlDOMNodes& children = data.Item(d)->ChildNodes();
            for (qint32 c = 1; c <= children.Count(); ++c) {
                const std::shared_ptr<CXmlDOMNode> child = children.Item(c);
                if (child->NodeType() == CXmlDOMNode::TextNode && child->Text() != QLatin1String("TrimmedEntry"))
                    result.keywords.append(child->Text());
            }
        }
    }
    return result;
}

QString AnalyticsRequest::ServerMessageText(const QString& message)
{
    return QStringLiteral("The following message was returned from the Tallyhawk server:\r\n\r\n") + message.left(100)
           + QStringLiteral("...");
}

bool AnalyticsRequest::AppendFailureLog(const QString& message)
{
    QFile log(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("thimport.err")));
    CommonProcs::CreateParentFolders(log.fileName());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        TraceLog::Instance().Note(QStringLiteral("thimport.err could not be opened: %1").arg(log.errorString()));
        return false;
    }
    const QByteArray line = QStringLiteral("\r\n%1\r\n\r\n").arg(message).toUtf8();
    return log.write(line) == line.size() && log.flush();
}

/*
 * Builds the queries for the analytics server, sends them and reads the answers. BaseUrl ends in a
 * question mark so that one of the query texts can follow it; Fetch takes the log-in pieces out of
 * the joined text, posts them as the body and returns the decoded answer, which ReadProfiles or
 * ReadKeywords turns into results. No state is kept between calls: failures come back as empty
 * texts, flags and messages.
 */
#include "integrations/analytics_request.h"

#include "core/html_char_encoding.h"
#include "core/xml_dom_document.h"
#include "core/xml_dom_node.h"
#include "integrations/analytics_protocol_cipher.h"
#include "net/connection/http_page_client.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "platform/config_store.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString Module = QStringLiteral("AnalyticsRequest");

// Percent-encoding leaves no "&" or "=" in a value, which SplitLogIn relies on when it cuts the
// query at those characters. It also covers the "+", "/" and "=" that Base64 puts into sealed
// log-in values.
QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// "key=value&" with the value percent-encoded.
QString Piece(const char* key, const QString& value)
{
    return QLatin1String(key) + QLatin1Char('=') + Encoded(value) + QLatin1Char('&');
}

// Reads the first child only, and Item counts from 1. A null node or one without children gives an
// empty text, so the result of a failed lookup can be passed straight in.
QString FirstChildText(const std::shared_ptr<CXmlDOMNode>& node)
{
    if (!node || node->ChildNodes().Count() == 0)
        return {};
    return node->ChildNodes().Item(1)->Text();
}

// The document belongs to the caller, who keeps it alive while reading the nodes found under the
// returned root.
std::shared_ptr<CXmlDOMNode> Root(CXmlDOMDocument& document, const QString& answer)
{
    document.LoadXML(AnalyticsRequest::RemoveComments(answer));
    return document.DocumentElement();
}

// The path starts below the root element. A null root gives null, so callers need only test the
// node they looked for.
std::shared_ptr<CXmlDOMNode> Find(const std::shared_ptr<CXmlDOMNode>& root, const char* path)
{
    return root ? root->SelectSingleNode(QLatin1String(path)) : nullptr;
}

} // namespace

// Returns an empty text when no usable host is left. With server "stats/" and port "8080" and no
// account, the slash is dropped and the address is made of the http scheme, "stats" and ":8080".
// With an account, the server and port arguments are ignored and the host comes from the
// configuration.
QString AnalyticsRequest::BaseUrl(const QString& account, const QString& server, const QString& port)
{
    QString host = server.trimmed();
    QString thePort = port.trimmed();
    QString scheme = QStringLiteral("http://");
    if (!account.isEmpty()) {
        // The hosted service answers over https.
        host = GlobalModule::EngineConfig().Get(QStringLiteral("TallyhawkExportHost"), QString()).toString().trimmed();
        thePort.clear();
        scheme = QStringLiteral("https://");
    }
    // A scheme written in front of the host replaces the one chosen above and is cut off, since
    // the scheme is put back when the parts are joined.
    for (const char* prefix : {"https://", "http://"}) {
        if (host.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            scheme = QLatin1String(prefix);
            host = host.mid(static_cast<qsizetype>(qstrlen(prefix)));
        }
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // A slash still inside the host would begin a path, and the part before an "@" would be read
    // as user information, so that the request would go to the host named after it.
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

// Each sealing takes a new random nonce, so two queries built from the same arguments differ;
// their texts cannot serve as a key for comparing requests. Empty log-in values stay empty.
QString AnalyticsRequest::ProfileListQuery(const QString& user, const QString& password, const QString& accountAlias)
{
    return QStringLiteral("controlData=1&") + Piece("username", AnalyticsProtocolCipher::Seal(user))
           + Piece("password", AnalyticsProtocolCipher::Seal(password)) + Piece("accountAlias", accountAlias)
           + QStringLiteral("uncompressed=1&source=serpcompass");
}

// The two report names tested here are the ones Reports offers. The answer "default" makes
// ReportQuery leave out the template piece.
QString AnalyticsRequest::KeywordTemplate(const QString& report)
{
    return report == QLatin1String("topsearchkeyphrases") || report == QLatin1String("topsearchkeywords")
               ? QStringLiteral("_internal_sco.wct")
               : QStringLiteral("default");
}

namespace {

// The macro piece must arrive complete, encoded and with its closing "&", because it is joined in
// as it stands. The result ends without "&", so whoever appends another piece has to begin with
// one, as EntryPageQuery does.
QString ReportQuery(const QString& profile, const QString& report, const QString& macroPiece, const QString& user,
                    const QString& password, const QString& accountAlias, const QString& maxItems,
                    const QString& templateName)
{
    QString query = Piece("profile", profile) + Piece("report", report) + macroPiece
                    + Piece("username", AnalyticsProtocolCipher::Seal(user))
                    + Piece("password", AnalyticsProtocolCipher::Seal(password)) + Piece("accountAlias", accountAlias)
                    + Piece("numTableItems", maxItems) + QStringLiteral("uncompressed=1&");
    // The comparison ignores case, so "Default" also sends no template.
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
    // The day must be valid, since an invalid QDate formats to empty texts. Month and day are
    // padded to two digits: day 5 of month 3 gives ".m03.d05" after the four-digit year. These
    // characters need no encoding.
    const QString macro = day.toString(QStringLiteral("yyyy")) + QStringLiteral(".m") + day.toString(QStringLiteral("MM"))
                          + QStringLiteral(".d") + day.toString(QStringLiteral("dd"));
    return ReportQuery(profile, report, QStringLiteral("dateRangeType=macro&dateRangeMacro=") + macro + QLatin1Char('&'),
                       user, password, accountAlias, maxItems, templateName)
           + (partialDays ? QStringLiteral("&exportPartialDays=1") : QStringLiteral("&exportPartialDays=0"));
}

// Pairs of a readable name and the macro for KeywordReportQuery. The macros are already
// percent-encoded and must not go through Piece, which would turn "%25start" into "%2525start".
// The list is built once and the reference stays valid until the program ends.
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

// The second texts are the report names the request carries; KeywordTemplate compares against the
// same spellings, so a change here has to be made there too.
const QList<std::pair<QString, QString>>& AnalyticsRequest::Reports()
{
    static const QList<std::pair<QString, QString>> reports = {
        {QStringLiteral("Search Phrases"), QStringLiteral("topsearchkeyphrases")},
        {QStringLiteral("Search Keywords"), QStringLiteral("topsearchkeywords")},
    };
    return reports;
}

// Divides the query at "&" and moves the pieces whose key is exactly "username" or "password" into
// the body; the rest keep their order in the address. From
// "profile=1&username=a&password=b&source=x" the address keeps "profile=1&source=x" and the body
// becomes "username=a&password=b". A text without a question mark is all address, with an empty
// body.
AnalyticsRequest::Split AnalyticsRequest::SplitLogIn(const QString& request)
{
    Split split;
    const qsizetype mark = request.indexOf(QLatin1Char('?'));
    if (mark < 0) {
        split.url = request;
        return split;
    }
    QStringList kept;
    QStringList logIn;
    for (const QString& piece : request.mid(mark + 1).split(QLatin1Char('&'))) {
        const QString key = piece.section(QLatin1Char('='), 0, 0);
        (key == QLatin1String("username") || key == QLatin1String("password") ? logIn : kept).append(piece);
    }
    split.url = request.left(mark + 1) + kept.join(QLatin1Char('&'));
    // Latin-1 loses nothing here as long as the values were percent-encoded, which leaves plain
    // ASCII.
    split.body = logIn.join(QLatin1Char('&')).toLatin1();
    return split;
}

// An empty result has two meanings, told apart by problem: it stays empty when there was no
// successful response, and holds a text for the user when an answer arrived but could not be used.
// It is cleared first so that a text from an earlier call cannot be mistaken for this one's.
QString AnalyticsRequest::Fetch(const QString& url, QString* problem)
{
    // Only the request's form reaches the trace, never its log-in.
    TraceScope trace(Module, QStringLiteral("Fetch"));
    if (problem != nullptr)
        problem->clear();
    const Split request = SplitLogIn(url);
    CHttpClient client;
    // The body has to be set before the download starts, as the address no longer holds the
    // log-in.
    client.SetPostBody(request.body);
    client.DownloadWebpage(request.url, true);
    const std::shared_ptr<const HttpResponse> response = client.ServerResponse();
    if (!response || !response->Succeeded())
        return {};
    // Notes the bare reason in the trace, hands the full sentence to the caller and returns the
    // empty text, so each refusal below is a single return.
    const auto refuse = [problem](const QString& why) {
        TraceLog::Instance().Note(QStringLiteral("The Tallyhawk server's answer is not used: %1.").arg(why));
        if (problem != nullptr)
            *problem = UnreadableAnswerText(why);
        return QString();
    };
    // A cut answer is never taken for the whole one: its last rows would be wrong or missing.
    if (client.Incomplete())
        return refuse(QStringLiteral("it was cut off after %1 bytes, the most a page may hold").arg(response->bytesReceived));
    QString why;
    const QString text = DecodeXml(response->body, &why);
    // The reason decides, not the text: an empty text by itself does not say that decoding failed.
    if (!why.isEmpty())
        return refuse(why);
    return text;
}

// The reason stands in brackets inside a sentence, so it should be a clause without a capital or
// full stop. Fetch and ReadKeywords both word their refusals through this.
QString AnalyticsRequest::UnreadableAnswerText(const QString& why)
{
    return QStringLiteral("The answer of the Tallyhawk server could not be used (%1). Nothing was imported; please try "
                          "again later.")
        .arg(why);
}

// Picks the encoding in a fixed order: a byte order mark first, then the name in the XML
// declaration, then UTF-8. Bytes that do not fit are refused with a reason in why instead of being
// decoded with replacement characters; why is cleared at the start, so it is empty after success.
QString AnalyticsRequest::DecodeXml(const QByteArray& bytes, QString* why)
{
    const auto fail = [why](const QString& text) {
        if (why != nullptr)
            *why = text;
        return QString();
    };
    if (why != nullptr)
        why->clear();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        return TextCodec::IsValidUtf8(rest) ? QString::fromUtf8(rest) : fail(QStringLiteral("its bytes are not UTF-8"));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 units are two bytes long and so is the mark, so an odd total means a damaged or
        // cut text. Code page 1200 is little-endian, 1201 big-endian.
        if (bytes.size() % 2 != 0)
            return fail(QStringLiteral("its bytes are not UTF-16"));
        return TextCodec::Decode(bytes.mid(2), bytes.startsWith("\xFF\xFE") ? 1200 : 1201);
    }
    // The encoding the declaration names: <?xml version="1.0" encoding="..."?>
    QString encoding;
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        // Without a closing "?>" the search stays within the first 200 bytes, so the word
        // "encoding" somewhere in the content is not taken for the declaration's.
        const QByteArray declaration = bytes.left(end < 0 ? qMin<qsizetype>(bytes.size(), 200) : end);
        const qsizetype at = declaration.indexOf("encoding");
        if (at >= 0) {
            // The 8 is the length of "encoding". For encoding="ISO-8859-1" the loop steps over the
            // equals sign, the quote found there sets which quote must close, and the name between
            // them is taken. A missing closing quote leaves the name empty, which is then treated
            // as UTF-8.
            qsizetype i = at + 8;
            while (i < declaration.size() && (declaration.at(i) == ' ' || declaration.at(i) == '='))
                ++i;
            if (i < declaration.size() && (declaration.at(i) == '"' || declaration.at(i) == '\'')) {
                const char quote = declaration.at(i);
                const qsizetype close = declaration.indexOf(quote, i + 1);
                if (close > i)
                    encoding = QString::fromLatin1(declaration.mid(i + 1, close - i - 1)).trimmed();
            }
        }
    }
    const int codePage = encoding.isEmpty() ? TextCodec::Utf8 : TextCodec::CodePageOfCharset(encoding);
    if (codePage == TextCodec::Utf8)
        return TextCodec::IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : fail(QStringLiteral("its bytes are not UTF-8"));
    if (codePage < 0 || !TextCodec::IsKnownCodePage(codePage))
        return fail(QStringLiteral("it is written in an encoding that is not known here: %1").arg(encoding));
    return TextCodec::Decode(bytes, codePage);
}

QString AnalyticsRequest::ConnectionFailureText()
{
    return QStringLiteral("A failure occured while attempting to connect to a Tallyhawk server.  Please check all "
                          "information provided and try again later.");
}

// Cuts comments out before the answer is parsed. For "a", a comment holding "b", then "c", open is
// 1 and close is 6, so 8 characters go and "ac" remains. A comment that is never closed stays in
// the text with all that follows it.
QString AnalyticsRequest::RemoveComments(const QString& answer)
{
    QString text = answer;
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<!--"), position);
        if (open < 0)
            break;
        // The search begins after the four opening characters, so that their own dashes cannot
        // count as part of the closing mark.
        const qsizetype close = text.indexOf(QLatin1String("-->"), open + 4);
        if (close < 0)
            break;
        text.remove(open, close + 3 - open);
        // The text has moved up, so the next search starts where the comment stood; going further
        // would miss a comment directly behind it.
        position = open;
    }
    return text;
}

// When the list is missing, found stays false and message carries the server's error, if it sent
// one. When the list is there but has no children, found is true and message says so. Otherwise
// the profiles follow in the order of the answer, and a missing Key or Description becomes an
// empty text.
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
        result.profiles.append(
            {modHTMLCharEncoding::DecodeEntities(FirstChildText(profile->SelectSingleNode(QStringLiteral("Key")))),
             modHTMLCharEncoding::DecodeEntities(
                 FirstChildText(profile->SelectSingleNode(QStringLiteral("Description"))))});
    }
    return result;
}

AnalyticsRequest::Keywords AnalyticsRequest::ReadKeywords(const QString& answer, qint32 maxKeywords)
{
    // Read as XML is read: entities decoded, and an answer that is not whole,
    // well-formed XML gives nothing, so that a cut row never becomes a keyword.
    // The keywords are the texts of each <Data> of the rows of the first
    // Report/Chapter/Contents/Table under the root, "TrimmedEntry" left out.
    Keywords result;
    // The depths below are sizes of path, counting the root as 1. The table under root, Report,
    // Chapter and Contents is at 5, its Row at 6 and a Data element at 7, which is tableDepth + 2.
    // Because path counts from 0, path.at(tableDepth) is the element directly inside the table.
    QXmlStreamReader xml(answer);
    QStringList path; // element names from the root down
    qsizetype tableDepth = -1; // the table's depth while its rows are read; 0 once it closed
    qsizetype dataDepth = -1;  // the <Data> element's depth while its text is gathered
    qsizetype descriptionDepth = -1;
    bool descriptionTaken = false;
    QString text;
    QString description;
    QStringList keywords;
    // Ends one keyword. Blank texts and the placeholder are dropped, and a negative maxKeywords
    // means no limit while 0 keeps none. Reaching the limit does not stop the reading, so the rest
    // of the answer is still checked for being well-formed.
    const auto flushData = [&]() {
        if (!text.trimmed().isEmpty() && text != QLatin1String("TrimmedEntry")
            && (maxKeywords < 0 || keywords.size() < maxKeywords))
            keywords.append(text);
        text.clear();
    };
    // Compares the path below the root; the root's own name is not looked at, hence the extra 1 in
    // the size and the start at index 1.
    const auto at = [&path](std::initializer_list<const char*> names) {
        if (path.size() != qsizetype(names.size()) + 1)
            return false;
        qsizetype i = 1;
        for (const char* name : names) {
            if (path.at(i++) != QLatin1String(name))
                return false;
        }
        return true;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Tested before the new name is appended, while path still ends at the parent. A child
            // element inside Data thus closes the keyword gathered so far; the child's own text is
            // skipped, and text after it starts another keyword.
            if (dataDepth > 0 && path.size() == dataDepth)
                flushData();
            if (descriptionDepth > 0 && path.size() == descriptionDepth)
                descriptionDepth = -1; // only the first text of the description
            path.append(xml.name().toString());
            if (tableDepth < 0 && at({"Report", "Chapter", "Contents", "Table"}))
                tableDepth = path.size();
            else if (tableDepth > 0 && path.size() == tableDepth + 2 && path.at(tableDepth) == QLatin1String("Row")
                     && path.last() == QLatin1String("Data"))
                dataDepth = path.size();
            else if (!descriptionTaken && (at({"Error", "Description"}) || at({"Report", "Error", "Description"}))) {
                descriptionTaken = true;
                descriptionDepth = path.size();
            }
            break;
        case QXmlStreamReader::Characters:
            if (dataDepth > 0 && path.size() == dataDepth)
                text += xml.text();
            else if (descriptionDepth > 0 && path.size() == descriptionDepth)
                description += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            // The depth tests need the closing element still on the path, so it is removed only
            // after them.
            if (dataDepth > 0 && path.size() == dataDepth) {
                flushData();
                dataDepth = -1;
            }
            if (descriptionDepth > 0 && path.size() == descriptionDepth)
                descriptionDepth = -1;
            if (tableDepth > 0 && path.size() == tableDepth)
                tableDepth = 0;
            path.removeLast();
            break;
        default:
            break;
        }
    }
    // An answer that ends too early is an error as well, and so is an empty one. The keywords
    // gathered up to that point are left out of the result.
    if (xml.hasError()) {
        result.unreadable = true;
        result.message = UnreadableAnswerText(QStringLiteral("it is not complete XML: %1 at line %2, column %3")
                                                  .arg(xml.errorString())
                                                  .arg(xml.lineNumber())
                                                  .arg(xml.columnNumber()));
        return result;
    }
    // Still -1 means that no table was seen, and the server's description, possibly empty, is the
    // message. A table without rows passes this test and gives found with an empty list.
    if (tableDepth < 0) {
        result.message = description;
        return result;
    }
    result.found = true;
    result.keywords = keywords;
    return result;
}

// Keeps the first 100 characters of the message; the dots follow shorter messages too.
QString AnalyticsRequest::ServerMessageText(const QString& message)
{
    return QStringLiteral("The following message was returned from the Tallyhawk server:\r\n\r\n") + message.left(100)
           + QStringLiteral("...");
}

bool AnalyticsRequest::AppendFailureLog(const QString& message)
{
    QFile log(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("thimport.err")));
    // Opening a file for appending creates the file but not its folder, so the folder has to exist
    // first.
    CommonProcs::CreateParentFolders(log.fileName());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        TraceLog::Instance().Note(QStringLiteral("thimport.err could not be opened: %1").arg(log.errorString()));
        return false;
    }
    const QByteArray line = QStringLiteral("\r\n%1\r\n\r\n").arg(message).toUtf8();
    // The count is compared in UTF-8 bytes, not characters. True means that the whole entry was
    // accepted and the buffer was flushed.
    return log.write(line) == line.size() && log.flush();
}

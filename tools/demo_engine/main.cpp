// rankwright_demo_engine: the result pages of a made-up search engine on
// 127.0.0.1, for the demo and the end-to-end tests; no internet needed.
//
//   rankwright_demo_engine [--port N] [--date yyyy-MM-dd]
//       Serves until stopped; prints its port (a free one unless --port) on the
//       first line; ends when stopped (SIGTERM). The day of the rankings is
//       --date, else today.
//       /                        front page with a search form
//       /search?q=...&start=N    "Demo Web": 10 listings a page from N (0-based)
//       /local/search?q=...      "Demo Local": the same sites, ranked otherwise
//   rankwright_demo_engine --rank QUERY [--index 1|2] [--domain D] [--date ...]
//       Prints the positions of the domain's pages (the demo domain unless
//       --domain) for the query, one line, blanks between; "-" when not found.

#include "demo_rankings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Blanks go out as "+", which Answer() turns back. "blue widgets" from 10 gives
// /search?q=blue+widgets&start=10; the caller escapes the link before it goes into an attribute.
QString QueryLink(const QString& path, const QString& query, int start)
{
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("q"), QString(query).replace(QLatin1Char(' '), QLatin1Char('+')));
    items.addQueryItem(QStringLiteral("start"), QString::number(start));
    return path + QLatin1Char('?') + items.toString(QUrl::FullyEncoded);
}

QString Form(const QString& path, const QString& query)
{
    return QStringLiteral("<form action=\"%1\" method=\"get\"><input type=\"text\" name=\"q\" value=\"%2\" size=\"40\">"
                          "<input type=\"submit\" value=\"Search\"></form>\n")
        .arg(path, Escaped(query));
}

// Takes a plain title and escapes it here, but puts the body in as it is: a caller must have
// escaped what it set into the body, and must not escape the title, or that would be done twice.
QString Page(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n"
                          "<h1>Demo Search</h1>\n%2</body></html>\n")
        .arg(Escaped(title), body);
}

QString FrontPage()
{
    return Page(QStringLiteral("Demo Search"),
                QStringLiteral("<p>A made-up search engine of the Rankwright demo.</p>\n") + Form(QStringLiteral("/search"), {}) +
                    QStringLiteral("<p><a href=\"/local/\">Demo Local</a></p>\n"));
}

// Ranks afresh for every request and cuts one page out of the list, so following the links relies
// on Rank() giving the same order each time. With 50 listings and start 10, end is 20: the text
// says 11-20 of 50, Previous leads to 0 and Next to 20.
QString ResultsPage(const QString& path, int index, const QString& query, int start, const QDate& day)
{
    const QList<DemoRankings::Listing> listings = DemoRankings::Rank(query, index, day);
    QString body = Form(path, query);
    // A start typed into the address may be negative, for which the loop below would read in front
    // of the list, or lie past the last listing; both get the page without results.
    if (listings.isEmpty() || start >= listings.size() || start < 0) {
        body += QStringLiteral("<p>No results</p>\n<p class=\"hint\">Your search - <b>%1</b> - found no pages.</p>\n")
                    .arg(Escaped(query));
        return Page(query + QStringLiteral(" - Demo Search"), body);
    }
    const int end = qMin<int>(start + DemoRankings::ListingsPerPage, static_cast<int>(listings.size()));
    // The query goes in last: each arg() fills the lowest marker left, so a query holding "%1" put
    // in earlier would catch a later value.
    body += QStringLiteral("<p class=\"count\">Listings %1-%2 of %3 for <b>%4</b></p>\n")
                .arg(start + 1)
                .arg(end)
                .arg(listings.size())
                .arg(Escaped(query));
    // As on the engines of today, the sponsored listings sit in the results
    // area and look like the others but for their class and label.
    body += QStringLiteral("<!--results-->\n");
    // Sponsored listings come on the first page only and stand outside the numbering, so neither
    // the counts nor PositionsOf() take them in.
    if (start == 0) {
        body += QStringLiteral("<div class=\"ads\"><ul>\n");
        for (const DemoRankings::Listing& ad : DemoRankings::Sponsored(query))
            body += QStringLiteral("<li class=\"r ad\"><a href=\"%1\">%2</a> <cite>%1</cite><span>Sponsored</span>"
                                   "<p>%3</p></li>\n")
                        .arg(Escaped(ad.url), Escaped(ad.title), Escaped(ad.description));
        body += QStringLiteral("</ul></div>\n");
    }
    body += QStringLiteral("<ol start=\"%1\">\n").arg(start + 1);
    for (int i = start; i < end; ++i) {
        const DemoRankings::Listing& listing = listings.at(i);
        body += QStringLiteral("<li class=\"r\"><a href=\"%1\">%2</a> <cite>%1</cite><p>%3</p></li>\n")
                    .arg(Escaped(listing.url), Escaped(listing.title), Escaped(listing.description));
    }
    body += QStringLiteral("</ol><!--/results-->\n<p class=\"nav\">");
    if (start > 0)
        body += QStringLiteral("<a href=\"%1\">Previous</a> ")
                    .arg(Escaped(QueryLink(path, query, qMax(0, start - DemoRankings::ListingsPerPage))));
    if (end < listings.size())
        body += QStringLiteral("<a href=\"%1\">Next page</a>").arg(Escaped(QueryLink(path, query, end)));
    body += QStringLiteral("</p>\n");
    return Page(query + QStringLiteral(" - Demo Search"), body);
}

// The answer to one request line's target.
QByteArray Answer(const QByteArray& target, const QDate& day, int* status)
{
    // The target is still percent-encoded here, so Latin-1 carries its bytes over one by one.
    // Decoding waits until the items are split, or an encoded "&" inside a query would cut it in
    // two.
    const QUrl url(QString::fromLatin1(target));
    const QString path = url.path();
    // "+" stands for a blank in the query; the rest is percent-encoded UTF-8.
    const QUrlQuery items(url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%20")));
    const QString query = items.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    const int start = items.queryItemValue(QStringLiteral("start")).toInt();
    *status = 200;
    if (path == QLatin1String("/") || path.isEmpty())
        return FrontPage().toUtf8();
    if (path == QLatin1String("/local/"))
        return Page(QStringLiteral("Demo Local"), Form(QStringLiteral("/local/search"), {})).toUtf8();
    if (path == QLatin1String("/search"))
        return ResultsPage(path, 1, query, start, day).toUtf8();
    if (path == QLatin1String("/local/search"))
        return ResultsPage(path, 2, query, start, day).toUtf8();
    *status = 404;
    return Page(QStringLiteral("Not found"), QStringLiteral("<p>Not found</p>\n")).toUtf8();
}

// Answers one request on the socket and closes it. The handler keeps the buffer between calls,
// since a request may come in several pieces; being bound to the socket, it goes with it and
// releases the buffer then.
void Serve(QTcpSocket* socket, const QDate& day)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, day] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n")) {
            // Headers that have not ended after 65536 bytes are given up, so that one connection
            // cannot make the buffer grow without end.
            if (buffer->size() > 65536)
                socket->abort();
            return;
        }
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        int status = 400;
        QByteArray body = "<p>Bad request</p>";
        if (requestLine.size() >= 2 && (requestLine.at(0) == "GET" || requestLine.at(0) == "HEAD"))
            body = Answer(requestLine.at(1), day, &status);
        // Content-Length counts the UTF-8 bytes, not the characters. A HEAD request gets the same
        // head, with the length of the body that is then left out.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        if (requestLine.value(0) != "HEAD")
            socket->write(body);
        // Closes only after what was written has gone out, unlike abort() above.
        socket->disconnectFromHost();
        // Emptied so that bytes arriving while the socket closes do not find the finished request
        // again and set off a second answer.
        buffer->clear();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

// Works in one of two ways: with --rank it prints positions and ends without opening a port;
// otherwise it listens and stays in the event loop. A bad date ends it with 2, a port that cannot
// be had with 1.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The made-up search engine of the Rankwright demo."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("Day of the rankings (yyyy-MM-dd)."),
                                        QStringLiteral("date"));
    const QCommandLineOption rankOption(QStringLiteral("rank"), QStringLiteral("Print the positions for a query."),
                                        QStringLiteral("query"));
    const QCommandLineOption indexOption(QStringLiteral("index"), QStringLiteral("1 Demo Web, 2 Demo Local."),
                                         QStringLiteral("index"), QStringLiteral("1"));
    const QCommandLineOption domainOption(QStringLiteral("domain"), QStringLiteral("Domain for --rank."),
                                          QStringLiteral("domain"), DemoRankings::DemoDomain());
    parser.addOptions({portOption, dateOption, rankOption, indexOption, domainOption});
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Fixed once at the start and copied into the handlers: a server that runs past midnight keeps
    // its day, so its rankings do not change between two pages.
    QDate day = QDate::currentDate();
    if (parser.isSet(dateOption)) {
        day = QDate::fromString(parser.value(dateOption), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) {
            err << "demo engine: not a date (yyyy-MM-dd): " << parser.value(dateOption) << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(rankOption)) {
        QStringList positions;
        for (int position : DemoRankings::PositionsOf(parser.value(domainOption), parser.value(rankOption),
                                                      parser.value(indexOption).toInt(), day))
            positions << QString::number(position);
        // Not being found is an answer, not a failure: "-" is printed and the exit code stays 0.
        out << (positions.isEmpty() ? QStringLiteral("-") : positions.join(QLatin1Char(' '))) << Qt::endl;
        return 0;
    }

    bool portOk = false;
    // A port such as "70000" or "abc" fails here, before listen(); 0 passes and lets the system
    // pick a free one.
    const quint16 port = parser.value(portOption).toUShort(&portOk);
    QTcpServer server;
    if (!portOk || !server.listen(QHostAddress::LocalHost, port)) {
        err << "demo engine: cannot listen on 127.0.0.1:" << parser.value(portOption) << ": "
            << server.errorString() << Qt::endl;
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, day] {
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        while (QTcpSocket* socket = server.nextPendingConnection())
            Serve(socket, day);
    });
    // Printed after listen(), so that the port is the real one, and flushed by endl, as the line
    // could otherwise sit in the stream's buffer while exec() runs.
    out << server.serverPort() << Qt::endl;
    return application.exec();
}

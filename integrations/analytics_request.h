#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The requests of the analytics server's export service: the profile list of
// an account, the top keywords or phrases of a report, and one day's
// entry-page data. Each is a request of <server>/kvd/bin/KVDExport with its
// keys in a fixed order; every value is percent-encoded except the relative
// date macros, which are held encoded; the log-in values go enciphered
// (AnalyticsProtocolCipher, which the server deciphers) in the body of a POST, never in the address, where a
// proxy's log would keep them; the hosted service is asked over https. Answers
// are XML, read after their comments are removed. No URL, log-in value or
// answer is written to the trace.
class AnalyticsRequest {
public:
    // Where a connection's requests go: the hosted service's export host (the product
    // configuration's TallyhawkExportHost, over https) for a connection with an account,
    // else the server and port given ("https://" before the server: https only). "" when
    // the hosted host is not set up or no server is given: nothing is sent.
    static QString BaseUrl(const QString& account, const QString& server, const QString& port);
    // The text told when there is nowhere to send a request.
    static QString NoServerText();

    static QString ProfileListQuery(const QString& user, const QString& password, const QString& accountAlias);
    static QString KeywordReportQuery(const QString& profile, const QString& report, const QString& dateRangeMacro,
                                      const QString& user, const QString& password, const QString& accountAlias,
                                      const QString& maxItems);
    static QString EntryPageQuery(const QString& profile, const QString& report, const QDate& day, const QString& user,
                                  const QString& password, const QString& accountAlias, const QString& maxItems,
                                  const QString& templateName, bool partialDays);
    // The template of a keyword report: "_internal_sco.wct" for the two known reports, else "default".
    static QString KeywordTemplate(const QString& report);
    // The relative date ranges: caption and macro as sent, in the order they are listed.
    static const QList<std::pair<QString, QString>>& DateRanges();
    // The known reports: caption and identifier.
    static const QList<std::pair<QString, QString>>& Reports();

    // Downloads the request (base URL and query) and answers its text, decoded as XML
    // is: by its byte-order mark or the encoding its declaration names, else as UTF-8.
    // "" when the server could not be reached, and also when the answer is not whole
    // (cut at the page size limit) or its bytes are not of its encoding: then *problem,
    // when given, is the text that tells the user so (UnreadableAnswerText).
    // The log-in keys of the request (username, password) are sent as the body of
    // a POST; the rest stays the address.
    static QString Fetch(const QString& url, QString* problem = nullptr);
    // A request as it is sent: the address without the log-in, and the log-in
    // keys as a form body ("" when the request holds none).
    struct Split {
        QString url;
        QByteArray body;
    };
    static Split SplitLogIn(const QString& request);
    // The text of an answer that cannot be used, with the reason.
    static QString UnreadableAnswerText(const QString& why);
    // The text of XML bytes (the rules of Fetch); "" and *why set when they cannot be read.
    static QString DecodeXml(const QByteArray& bytes, QString* why);
    static QString ConnectionFailureText();

    // The answer without its comments ("<!--" to the next "-->"); an unterminated one stays.
    static QString RemoveComments(const QString& answer);

    struct Profiles {
        bool found = false;
        QList<std::pair<QString, QString>> profiles; // identifier, name
        QString message;                            // when not found, or none listed
    };
    static Profiles ReadProfiles(const QString& answer);
    struct Keywords {
        bool found = false;
        // The answer is no whole, well-formed XML: nothing is taken from it, and
        // message is the text that tells the user so.
        bool unreadable = false;
        QStringList keywords;
        QString message; // when not found: the server's own message
    };
    // The keywords of a report's answer, at most maxKeywords of them (-1: all).
    static Keywords ReadKeywords(const QString& answer, qint32 maxKeywords = -1);

    // The box text of a server's message: the heading and its first 100 characters, then "...".
    static QString ServerMessageText(const QString& message);
    // Appends the message to "thimport.err" in the user data folder, framed by empty lines.
    static bool AppendFailureLog(const QString& message);
};

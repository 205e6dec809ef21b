#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class IWordTrackerWindows;
struct HttpResponse;

// The client of the keyword-research service (Wordtracker) and the holder of
// the user's settings for it. A fresh object is made for each use; every value
// lives in the stores, so a new object starts from the last values any other set.
//
// Two ways of reaching the service: partner access (the default: the user's
// basket fetched by the installation's identifier) and the user's own account
// (UseFullVersion: keywords of one of the user's projects).
//
// The service: "WordTrackerHost" of the product configuration store is its base
// address (shipped empty). A bare host means "https://host"; an address that is
// not https, or carries a user part, query or fragment, counts as not set up,
// and then nothing is sent. The partner account goes in an "Authorization: Basic"
// header; the member calls send the user's name and password as a form body
// (POST), never in a URL. Redirects are not followed.
//
// An answer is only a status-200 text body of at most 4 MB (decoded by its
// charset, else UTF-8). A time-out, any other status, an HTML page (a captive
// portal), NUL bytes or a longer body is no answer at all.
class CWordTrackerMgr {
public:
    // How the last request fared.
    enum class Reach {
        Answered,   // an answer came (it may still be an error text)
        NoAnswer,   // no usable answer: failure, time-out, other status, HTML, NUL, oversize
        NotSetUp,   // no service address: nothing was sent
    };

    // Transport of the requests. Tests point the client at their own peer.
    struct RequestOptions {
        qint64 timeoutMs = 45000;
        // Certificate authorities (PEM) to trust in place of the system's; empty: the system's.
        QString caFile;
    };

    static constexpr qint64 MaxAnswerBytes = 4LL * 1024 * 1024;

    // The messages the client shows or hands back (fixed English texts).
    static QString LogInFailedMessage();          // "Log in failed. Please check your user name and password."
    static QString NoKeywordsInWordTrackerMessage(); // "No keywords were found in Wordtracker."
    static QString NoKeywordsInProjectMessage();  // "No keywords were found in project '%1' in the %2 database."
    static QString NotSetUpMessage();             // "No keyword-research service is set up."
    static QString UnreachableMessage();          // "The keyword-research service could not be reached."

    // Reads the five stored values of the user configuration store. windows:
    // the dialogs and browser to use; nullptr: the registered ones.
    explicit CWordTrackerMgr(IWordTrackerWindows* windows = nullptr);
    // Saves the user configuration store when a setter changed it.
    ~CWordTrackerMgr();
    CWordTrackerMgr(const CWordTrackerMgr&) = delete;
    CWordTrackerMgr& operator=(const CWordTrackerMgr&) = delete;

    // Opens the service in the browser: the member database page after a
    // successful credentials check with the user's own account, else the partner
    // welcome page with the installation identifier.
    void LaunchWordTracker();
    // The keywords to import, in answer order, duplicates kept. Cancelled: the
    // user cancelled a message or dialog. NoKeywordsMessage: the text to show
    // when the lookup ran to its end without a keyword (empty otherwise).
    QStringList LookupKeywords(bool& Cancelled, QString& NoKeywordsMessage);
    // The user's project names, in answer order; empty on no answer or an error answer.
    QStringList LookupKeywordProjects();
    // True unless the service rejects the two texts or gives no answer (also when
    // no service is set up). LastReach() tells a rejection from no answer.
    bool ValidateCredentials(const QString& sUserName, const QString& sPassword);

    QString UserName() const { return m_userName; }
    void SetUserName(const QString& value);
    QString Password() const { return m_password; }
    void SetPassword(const QString& value);
    bool UseFullVersion() const { return m_useFullVersion; }
    void SetUseFullVersion(bool value);
    qint32 DatabaseFormat() const { return m_databaseFormat; }
    // "Wordtracker" for 0, "Overture" for 1, empty for any other value.
    QString DatabaseFormatName() const;
    void SetDatabaseFormat(qint32 value);
    QString Project() const { return m_project; }
    void SetProject(const QString& value);

    // True once a setter changed a stored value.
    bool Modified() const { return m_modified; }
    // How the last request of this object fared (Answered before any).
    Reach LastReach() const { return m_lastReach; }

    // The service's base address ("https://host[:port][/path]", no "/" at the
    // end), or empty when none is set up.
    static QString ServiceAddress();
    // The address as the setting gives it, made https or refused (empty).
    static QString ServiceAddressOf(const QString& setting);

    // The dialogs and browser this object uses.
    IWordTrackerWindows& Windows() const;

    void SetRequestOptions(const RequestOptions& options) { m_options = options; }
    const RequestOptions& Options() const { return m_options; }
    // The options new objects start with.
    static void SetDefaultRequestOptions(const RequestOptions& options);
    static RequestOptions DefaultRequestOptions();

    // The answer rules, open for tests: the partner basket's keywords, the
    // cleaned lines of a member answer (empty on "ERROR: " or three lines or
    // fewer), the projects and the keywords of a project.
    static QStringList PartnerBasketKeywords(const QString& answer);
    static QStringList CleanMemberAnswer(const QString& answer);
    static QStringList ProjectsOfAnswer(const QString& answer);
    static QStringList ProjectKeywordsOfAnswer(const QString& answer);
    // Each character outside letters, digits and "-._~" as "%XX" per UTF-8 byte.
    static QString PercentEncode(const QString& text);
    // The body as an answer, or false when it is none (see the class comment).
    static bool AnswerOf(const HttpResponse& response, QString* text);

private:
    QStringList LookupProjectKeywords();
    QString GetUID();
    static QString CreateUID();

    // One request of the partner interface to the path; a form body makes it a
    // POST. Answers the text and sets m_lastReach.
    QString Request(const QString& pathAndQuery, const QByteArray& formBody);
    // The message of a lookup that ended without keywords or a rejected log-in,
    // unless there was no answer.
    QString UnlessUnreachable(const QString& message) const;

    IWordTrackerWindows* m_windows = nullptr;
    RequestOptions m_options;
    QString m_userName;
    QString m_password;
    bool m_useFullVersion = false;
    qint32 m_databaseFormat = 0;
    QString m_project;
    bool m_modified = false;
    QString m_uid;
    Reach m_lastReach = Reach::Answered;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The cookie jar of one search job: the cookies an engine has set, with the
// domain and path they belong to, and one saved copy that a job restores when
// it starts over. The download engine fills the jar from the answers of a job
// that honours cookies and sends back what belongs to each request's host.
class CCookies {
public:
    struct Cookie {
        QString name;
        QString value;
        // The host (or, with a leading ".", the domain) the cookie belongs to;
        // empty: every host.
        QString domain;
        QString path = QStringLiteral("/");
        // Sent over https only.
        bool secure = false;
    };

    // Sets the cookie, replacing one of the same name, domain and path (letter
    // case of the name counts).
    void Add(const QString& name, const QString& value, const QString& domain = {},
             const QString& path = QStringLiteral("/"), bool secure = false);
    // Removes the cookie of that name, domain and path.
    void Remove(const QString& name, const QString& domain = {}, const QString& path = QStringLiteral("/"));
    // The value of the first cookie of that name, or the empty text.
    QString Value(const QString& name) const;
    qint32 Count() const { return static_cast<qint32>(m_cookies.size()); }
    const QList<Cookie>& Items() const { return m_cookies; }
    // The "name=value; name=value" text of a Cookie header (every cookie).
    QString HeaderText() const;
    // The "name=value" pairs that go with a request to the URL: cookies whose
    // domain matches its host (a domain cookie never matches an IP address) and
    // whose path is a prefix of its path; Secure cookies only over https.
    QStringList CookiesFor(const QString& url) const;
    // Takes one Set-Cookie value of an answer to the URL: the cookie is added
    // for the host of the URL (or the Domain it names, when that covers the
    // host), or removed when it has expired (Max-Age 0 or less, an Expires in
    // the past). Refused: a Domain that does not cover the host, a Domain that
    // is a public suffix ("com", "co.uk", "github.io": the list the browsers
    // use, through libpsl) other than the host itself, any Domain but the
    // address itself from an IP address (its cookies belong to that address
    // only), a Secure cookie from http, and a plain cookie from http that would
    // replace a Secure one.
    void TakeSetCookie(const QString& setCookie, const QString& url);

    // Empties the jar and its backup.
    void Clear();
    // Keeps a copy of the cookies as they stand, and puts it back.
    void SaveBackup() { m_backup = m_cookies; }
    void RestoreBackup() { m_cookies = m_backup; }

    // The whole jar as one text, one cookie a line in the Netscape cookie-file
    // form: domain, TRUE/FALSE (domain cookie), path, TRUE/FALSE (Secure), 0,
    // name, value, separated by tabs. LoadCookieList reads it back (adding to
    // the jar; a domain cookie for a public suffix is left out).
    QString GetTotalCookieList() const;
    void LoadCookieList(const QString& list);

private:
    QList<Cookie> m_cookies;
    QList<Cookie> m_backup;
};

// Whether a form read from the page may stand for the engine: its target (made
// absolute against the page) is an http or https address in the page's
// registrable domain (the public-suffix rule; an IP address only itself), and
// keeps https when the page is https.
bool FormTargetKeepsSite(const QString& target, const QString& pageUrl);

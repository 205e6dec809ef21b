#pragma once

#include <QList>
#include <QString>

// The cookie jar of one search job: the cookies an engine has set, as
// name/value pairs, with one saved copy that a job restores when it starts
// over. The download engine fills and sends them.
class CCookies {
public:
    struct Cookie {
        QString name;
        QString value;
    };

    // Sets the cookie, replacing one of the same name (letter case counts).
    void Add(const QString& name, const QString& value);
    // The value of the named cookie, or the empty text.
    QString Value(const QString& name) const;
    qint32 Count() const { return static_cast<qint32>(m_cookies.size()); }
    const QList<Cookie>& Items() const { return m_cookies; }
    // The "name=value; name=value" text of a Cookie header.
    QString HeaderText() const;
    void Clear() { m_cookies.clear(); }

    // Keeps a copy of the cookies as they stand, and puts it back.
    void SaveBackup() { m_backup = m_cookies; }
    void RestoreBackup() { m_cookies = m_backup; }

private:
    QList<Cookie> m_cookies;
    QList<Cookie> m_backup;
};

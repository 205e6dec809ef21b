#pragma once

#include <QString>

// The outcome of one engine's log-in in the current run, with what the
// submissions to that engine take over.
class CSubmitterLoginResult {
public:
    // The browser identity the log-in ran with; set on success.
    const QString& UserAgent() const { return m_UserAgent; }
    void SetUserAgent(const QString& value) { m_UserAgent = value; }
    bool Succeeded() const { return m_Succeeded; }
    void SetSucceeded(bool value) { m_Succeeded = value; }
    // Why the engine is not logged in (may hold a link); shown by the report.
    const QString& ErrorString() const { return m_ErrorString; }
    void SetErrorString(const QString& value) { m_ErrorString = value; }
    // The log-in's whole cookie list; set on success. Never traced or listed.
    const QString& CookieString() const { return m_CookieString; }
    void SetCookieString(const QString& value) { m_CookieString = value; }

private:
    QString m_UserAgent;
    bool m_Succeeded = false;
    QString m_ErrorString;
    QString m_CookieString;
};

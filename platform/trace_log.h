#pragma once

#include "platform/app_error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

// One argument of a traced routine, by name so that secrets can be redacted.
struct TraceArg {
    QString name;
    QVariant value;
};

// The program-wide trace and error service. Routines report their entry and
// exit through a TraceScope and their errors through it; errors go to the
// error log "scerror.log" in the user data folder, steered by the settings
// [LogFile] WriteToDisk / LogFile and [ErrorReporting] DisplayMode /
// ForceSystemInfo.
//
// WriteToDisk: "0" nothing is written, "1" errors are written, "2" errors and
// every entry and exit are written. DisplayMode: -1 turns error handling off
// (errors pass through to the debugger), 0 logs only, 1 also shows the error
// through the display hook (the windows install one; unattended runs log).
class TraceLog {
public:
    struct Settings {
        int writeToDisk = 1;
        QString logFile;       // empty: scerror.log in the user data folder
        int displayMode = 1;
        bool forceSystemInfo = true;
    };

    static TraceLog& Instance();

    void Configure(const Settings& settings);
    const Settings& CurrentSettings() const { return m_settings; }
    QString LogFilePath() const;

    // False when error handling is switched off: errors then pass through.
    bool ErrorHandlingOn() const { return m_settings.displayMode != -1; }

    void ReportEntry(const QString& module, const QString& procedure,
                     std::initializer_list<TraceArg> args = {});
    void ReportEntry(const QString& module, const QString& procedure, const QList<TraceArg>& args);
    void ReportExit(const QString& module, const QString& procedure);
    void ReportError(const QString& module, const QString& procedure, qint32 number,
                     const QString& description, const QString& source = {});
    void ReportError(const QString& module, const QString& procedure, const AppError& error);
    // A free line of information (unattended answers, warnings).
    void Note(const QString& text);
    // A line of detail, written only when every entry is written
    // (WriteToDisk 2); always among the recent lines.
    void Detail(const QString& text) { Write(text, false); }

    // The last lines the service recorded, newest last (kept in memory even
    // when nothing is written to disk).
    QStringList RecentLines() const { return m_recent; }
    void ClearRecent() { m_recent.clear(); }

    // The text an argument is written as: values whose name speaks of a
    // password, key, secret, token, authorisation or body are hidden.
    static QString ArgumentText(const TraceArg& arg);
    static bool IsSecretName(const QString& name);

    using DisplayHook = std::function<void(const QString& title, const QString& text)>;
    void SetDisplayHook(DisplayHook hook) { m_display = std::move(hook); }

private:
    void Write(const QString& line, bool isError);

    Settings m_settings;
    QStringList m_recent;
    DisplayHook m_display;
    bool m_systemInfoWritten = false;
};

// Reports entry on construction and exit on destruction, and carries the
// routine's name to its error reports.
class TraceScope {
public:
    TraceScope(QString module, QString procedure, std::initializer_list<TraceArg> args = {});
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    void Error(const AppError& error);
    void Error(const std::exception& error);
    void Error(qint32 number, const QString& description);
    bool ErrorHandlingOn() const { return TraceLog::Instance().ErrorHandlingOn(); }
    // For the catch block at a routine's boundary: with error handling off the
    // error goes on to the caller (rethrown as it was caught), otherwise it is
    // reported here and the routine carries on to its default result. Only call
    // it from inside a catch block.
    void ReportOrRethrow(const AppError& error)
    {
        if (!ErrorHandlingOn())
            throw;
        Error(error);
    }
    void ReportOrRethrow(const std::exception& error)
    {
        if (!ErrorHandlingOn())
            throw;
        Error(error);
    }

private:
    QString m_module;
    QString m_procedure;
};

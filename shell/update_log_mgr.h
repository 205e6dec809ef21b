#pragma once

#include <QString>

// The product-update log: "ProductUpdate.log" in the user data folder, a plain
// Windows-1252 text that keeps, day by day, what the update machinery told the
// user. Each day's events follow a date line of their own; an earlier day's
// last line and a new date line are two empty lines apart. The file is only
// appended to, until Clear deletes it.
class CUpdateLogMgr {
public:
    // The whole log (empty when it is empty or cannot be read); a missing log
    // is created empty.
    QString ReadAll();
    // Deletes the log; a missing log is no error.
    void Clear();
    // Appends the text as a line, after today's date line when the log has
    // none yet. An object looks for today's date line once.
    void LogEvent(const QString& sEvent);

private:
    QString FileName();

    QString m_fileName;
    bool m_bDateLine = false;
};

/*
 * Searches a copy of the trace log's recent lines for the text, minding upper and lower case.
 */
#include "tests/support/trace_lines.h"

#include "platform/trace_log.h"

#include <QStringList>

bool TraceHas(const QString& text)
{
    const QStringList lines = TraceLog::Instance().RecentLines();
    for (const QString& line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// Ends a test's child process (a death test run in a process of its own):
// prints the faults it found, or "all well", and leaves with 1 or 0 at once.
[[noreturn]] inline void EndChild(const QStringList& faults)
{
    std::fprintf(stderr, "%s\n", qPrintable(faults.isEmpty() ? QStringLiteral("all well") : faults.join(u'\n')));
    std::fflush(stderr);
    std::_Exit(faults.isEmpty() ? 0 : 1);
}

#include "core/last_report_file.h"

namespace GlobalModule {

namespace {

QString& LastReportFile()
{
    static QString path;
    return path;
}

} // namespace

void SetLastReportFile(const QString& sReportFile)
{
    LastReportFile() = sReportFile;
}

QString GetLastReportFile()
{
    const QString& path = LastReportFile();
    qsizetype first = 0;
    qsizetype last = path.size();
    while (first < last && path.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && path.at(last - 1) == QLatin1Char(' '))
        --last;
    return path.mid(first, last - first);
}

void ResetLastReportFile()
{
    LastReportFile().clear();
}

} // namespace GlobalModule

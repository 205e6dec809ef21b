#ifndef RANKWRIGHT_BENCH_BENCH_STATS_H
#define RANKWRIGHT_BENCH_BENCH_STATS_H

// What the benchmarks share for telling their figures: the median of rounds,
// the median with its spread, and the process's memory figures.

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace BenchStats {

// The median of the values (the mean of the middle two for an even count; 0 for none).
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The median of values and their spread (lowest and highest), as text: format
// takes the three in that order.
inline std::string MedianAndSpread(const std::vector<double>& values, const char* format)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, format, Median(values), *low, *high);
    return text;
}

// A "VmHWM:" or "VmRSS:" figure of the process in kB.
inline qint64 StatusKb(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace BenchStats

#endif

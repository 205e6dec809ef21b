#pragma once

#include <QByteArray>
#include <QList>

// Damaged copies of a whole mission file (a configuration store): one line
// whose type letter is no type, cuts part-way through a line at its start,
// its middle and its end, and cuts exactly at a line end (after the format
// line, in the middle, before the last line). Each is told by the number of
// the line that is wrong. The whole file must be one the program wrote (its
// writers mark both ends of a mission file).
struct MissionFileCut {
    const char* name;
    QByteArray bytes;
};

inline QList<MissionFileCut> MissionFileCuts(const QByteArray& whole, const QByteArray& key)
{
    const auto offLineEnd = [&](qsizetype at) {
        while (at > 0 && at < whole.size() && (whole.at(at - 1) == '\n' || whole.at(at) == '\n'))
            ++at;
        return at;
    };
    QByteArray letter = whole;
    const qsizetype line = letter.indexOf("\n" + key + "=");
    if (line >= 0)
        letter[line + 1 + key.size() + 1] = 'Z';
    const qsizetype firstLine = whole.indexOf('\n') + 1;
    return {
        {"one line's type letter damaged", letter},
        {"cut in the first line of values", whole.left(offLineEnd(firstLine + 4))},
        {"cut in the middle", whole.left(offLineEnd(whole.size() / 2))},
        {"cut at the line end after the format line", whole.left(firstLine)},
        {"cut at a line end in the middle", whole.left(whole.indexOf('\n', whole.size() / 2) + 1)},
        {"cut at the line end before the last line", whole.left(whole.lastIndexOf('\n', whole.size() - 2) + 1)},
        {"cut one byte short", whole.chopped(1)},
    };
}

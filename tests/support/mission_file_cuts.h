#pragma once

#include <QByteArray>
#include <QList>

// Damaged copies of a whole mission file (a configuration store): one line
// whose type letter is no type, and cuts part-way through a line at its start,
// its middle and its end. Each is told by the number of the line that is
// wrong. A cut that falls exactly on a line end leaves a file that reads whole
// and is not among them.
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
        {"cut one byte short", whole.chopped(1)},
    };
}

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz program shares: a Qt application object, a throw-away
// program home (RANKWRIGHT_HOME) and unattended prompts, made once per process.
void FuzzInit();

// The input as text: UTF-8, with invalid sequences replaced.
QString FuzzText(const uint8_t* data, size_t size);

// Writes the bytes to a file of that name in the throw-away home; its path.
QString FuzzFile(const QString& name, const QByteArray& bytes);

// Up to `count` parts of the input cut at NUL bytes (the last part takes the rest).
QList<QByteArray> FuzzParts(const uint8_t* data, size_t size, int count);

// Stops the program with a message when a property the fuzz target checks does not hold.
[[noreturn]] void FuzzFail(const char* what, const QString& detail = {});
#define FUZZ_CHECK(condition, detail)                                                                    \
    do {                                                                                                   \
        if (!(condition))                                                                                  \
            FuzzFail(#condition, detail);                                                                  \
    } while (false)

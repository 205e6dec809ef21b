#pragma once

#include <QString>

// A text file read as UTF-8; empty when it cannot be opened.
QString ReadText(const QString& path);

// Compares the page with the golden file tests/fixtures/<fixtureFolder>/<name>;
// RW_WRITE_GOLDEN=1 writes the golden instead (to be read and committed).
void ExpectGolden(const QString& page, const QString& fixtureFolder, const QString& name);

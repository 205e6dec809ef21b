#pragma once

#include <QString>

// Writes, through the real history writer, the position history of a mission
// that ran on 14 and 15 March 2024 at 9:00 and found www.example.com for
// "blue widgets" on "Beta Find" at position 4 (page /a the first day, /b the
// second). True when the file was written.
bool WriteTwoDayHistory(const QString& path);

// The export of the Engine and URL columns of that whole history, and of its
// second day only (tab-separated, CR LF line ends, header first).
QByteArray TwoDayHistoryEngineAndUrl();
QByteArray SecondDayEngineAndUrl();

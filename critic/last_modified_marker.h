#pragma once

#include <QString>

// The Last-Modified date a cached page carries: the page download writes it
// at the end of the page as the comment "<!-- Last-Modified: <date> -->",
// and the page loader reads it back and takes it out again.
namespace ModAnalyzer {

// The Last-Modified date of a header block (status line, then one
// "Name: value" line each, ended by CR LF) in the RFC 1123 form
// ("Sun, 06 Nov 1994 08:49:37 GMT"); the RFC 850 and asctime forms are turned
// into it. Empty when the header is missing or its value cannot be read.
QString GetLastModifiedHeader(const QString& headerBlock);

// Appends the marker comment with the date to the text.
void AddLastModifiedMarker(QString& text, const QString& date);

// The date and time of the text's marker as a system date (no time-zone
// conversion); 0 without a marker. A date that cannot be read wholly answers
// what was read of it (the day without its time), without a report.
double LookupLastModifiedDate(const QString& Buffer);

// Takes the marker out of the text; a text without one stays as it is.
void RemoveLastModifiedMarker(QString& text);

// The two at once, the marker looked for once: its date (0 without one), and
// the text without it.
double TakeLastModifiedMarker(QString& text);
// The same for a text whose first marker start is known to stand at start
// (-1: the text holds none).
double TakeLastModifiedMarkerAt(QString& text, qsizetype start);
// The text a marker starts with ("<!-- Last-Modified: ").
QStringView LastModifiedMarkerStart();

} // namespace ModAnalyzer

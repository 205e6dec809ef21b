#pragma once

#include <QString>

// The marker comment that the page download writes at the end of a cached
// page, "<!-- Last-Modified: " + the server's date in the RFC 1123 form
// ("Tue, 15 Nov 1994 08:12:31 GMT") + " -->", and how the page loader reads it
// back and takes it out again.
namespace ModAnalyzer {

// Appends the marker with the date to the text.
void AddLastModifiedMarker(QString& text, const QString& date);

// The date and time of the first marker of the buffer as a system date (the
// clock time as written, no time-zone conversion); 0 when there is no
// complete marker or its date cannot be read. A time that cannot be read
// leaves the date alone.
double LookupLastModifiedDate(const QString& Buffer);

// Takes the first complete marker out of the text; a text without one stays
// as it is.
void RemoveLastModifiedMarker(QString& text);

} // namespace ModAnalyzer

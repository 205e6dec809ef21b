#pragma once

#include <QString>

namespace modSerpcompass {

// The host and folder part of an address. The caller's text is first cleaned (blanks
// and quotes around it, "\" turned into "/") and the caller keeps the cleaned text; an
// empty text answers empty. A scheme ("http:" ...) followed by "/" is cut off when no "."
// stands before the ":", a trailing page name (a web-page extension) is cut off, and the
// "/" at either end removed.
QString BaseURLOfSite(QString& sURL);

} // namespace modSerpcompass

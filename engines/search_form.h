#pragma once

#include <QString>

// An engine's search form turned into the query pattern of its searches.
namespace MissionModule {

// The query pattern of the first form of the page that has an ACTION (and, with
// a selection text, contains it, letter case ignored): the ACTION resolved
// against the base address, "?", and name=value pairs of the contributing
// fields joined by "&"; the search term's field holds "^SearchTerm^". Names
// and values taken from the page are percent-encoded in the page's code page
// (blanks kept); every blank then becomes "+". A form whose ACTION is not
// http or https is passed over, and so is a form inside a script or comment.
// "" when no form qualifies.
QString ParseSearchPattern(QString& pageText, const QString& baseAddress, const QString& selection,
                           qint32 codePage = -1);

// A name or value taken from a page, percent-encoded for a query in the code
// page; blanks stay (they become "+" with the rest of the pattern).
QString EncodeFormText(const QString& text, qint32 codePage);

} // namespace MissionModule

#pragma once

#include <QString>
#include <QStringList>

// Removing HTML tags from listing texts.
namespace Reports1 {

// The text with its HTML tags removed except those whose names are entries of
// tags (upper case; empty entries ignored). A "<" followed by a blank, CR, LF
// or tab, or one whose tag has no end (Validate::FindTagEnd), is no tag and
// stays. A tag is kept when its name (after "<" or "</"), upper-cased, begins
// with an entry followed by a blank, CR, LF, tab or ">"; a kept tag keeps its
// attributes. Text between tags is untouched.
QString StripTagsExcept(const QString& text, const QStringList& tags);

} // namespace Reports1

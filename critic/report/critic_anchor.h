#pragma once

#include <QString>

// The one builder of the analysis report's anchors ("<A HREF=" ... "</A>"):
// the address keeps only http, https and file (relative targets for help
// and jump links only) and is attribute-escaped; the link text is markup
// that its caller made safe.
namespace CriticAnchor {

// The opening tag. quote is '"' or '\'' (for an anchor that stands inside a
// double-quoted attribute of the program's own markup); attributes, when
// given, are ready markup of the program's own (event handlers with their
// values JavaScript-escaped).
QString Open(const QString& address, bool allowRelative, QChar quote = QLatin1Char('"'),
             const QString& attributes = {});
// The whole anchor around the link text.
QString Link(const QString& address, const QString& linkHtml, bool allowRelative, QChar quote = QLatin1Char('"'),
             const QString& attributes = {});

} // namespace CriticAnchor

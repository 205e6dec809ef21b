/*
 * Builds anchors as plain text. Link puts the tag from Open in front of the link text, and only
 * the address passes through LinkHref; link text and attributes go in unchanged.
 */
#include "critic/report/critic_anchor.h"

#include "reports/report_escaping.h"

namespace CriticAnchor {

QString Open(const QString& address, bool allowRelative, QChar quote, const QString& attributes)
{
    return QStringLiteral("<A HREF=") + quote + ReportEscaping::LinkHref(address, allowRelative) + quote + attributes +
           QLatin1Char('>');
}

QString Link(const QString& address, const QString& linkHtml, bool allowRelative, QChar quote,
             const QString& attributes)
{
    return Open(address, allowRelative, quote, attributes) + linkHtml + QStringLiteral("</A>");
}

} // namespace CriticAnchor

/*
 * Reduces a site address to host and folder, without scheme, page name or trailing slashes.
 * BaseURLOfSite first tidies the text with CleanUp, then strips the front, and only then asks
 * IsWebPageName about the last segment.
 */
#include "net/connection/base_url.h"

#include "platform/trace_log.h"

#include <QRegularExpression>
#include <QStringList>

namespace modSerpcompass {

namespace {

bool IsWebPageName(const QString& name)
{
    static const QStringList extensions = {
        QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("shtml"), QStringLiteral("shtm"),
        QStringLiteral("xhtml"), QStringLiteral("dhtml"), QStringLiteral("asp"),  QStringLiteral("aspx"),
        QStringLiteral("php"),  QStringLiteral("php3"), QStringLiteral("php4"),  QStringLiteral("php5"),
        QStringLiteral("phtml"), QStringLiteral("jsp"),  QStringLiteral("jspx"),  QStringLiteral("cfm"),
        QStringLiteral("cgi"),  QStringLiteral("pl"),   QStringLiteral("py"),    QStringLiteral("stm"),
    };
    QString page = name;
    // Cut first, so a dot in the query is not taken for the extension: "index.php?f=a.gif" is
    // judged as "index.php".
    const int cut = page.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        page = page.left(cut);
    const int dot = page.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    return extensions.contains(page.mid(dot + 1).toLower());
}

QString CleanUp(const QString& text)
{
    QString cleaned = text.trimmed();
    while (!cleaned.isEmpty() && (cleaned.front() == QLatin1Char('"') || cleaned.front() == QLatin1Char('\'')))
        cleaned.remove(0, 1);
    while (!cleaned.isEmpty() && (cleaned.back() == QLatin1Char('"') || cleaned.back() == QLatin1Char('\'')))
        cleaned.chop(1);
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The second trim removes blanks that stood inside the quotes.
    return cleaned.trimmed();
}

} // namespace

QString BaseURLOfSite(QString& sURL)
{
    TraceScope trace(QStringLiteral("modSerpcompass"), QStringLiteral("Function BaseURLOfSite"),
                     {{QStringLiteral("sURL"), sURL}});
    // The caller's own string is changed too: it keeps the cleaned text, scheme and page included.
    sURL = CleanUp(sURL);
    if (sURL.isEmpty())
        return {};
    QString base = sURL;
    const int colon = base.indexOf(QLatin1Char(':'));
    // A scheme needs a slash after its colon and no dot before it, so the port in "host:8080/x"
    // stays.
    if (colon > 0 && base.mid(colon + 1).startsWith(QLatin1Char('/')) && !base.left(colon).contains(QLatin1Char('.')))
        base = base.mid(colon + 1);
    while (base.startsWith(QLatin1Char('/')))
        base.remove(0, 1);
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    // The slash is required because "pl" and "py" can also end a host name: a bare "site.pl" stays
    // whole, while "site.pl/index.htm" loses its page.
    if (slash > 0 && IsWebPageName(base.mid(slash + 1)))
        base = base.left(slash);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace modSerpcompass

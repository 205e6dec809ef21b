#include "net/download/linked_files.h"

#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/tag_primitives.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace LinkedFiles {

namespace {

QStringList Lines(const QString& text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('|'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : normal.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

void AddOnce(QStringList& list, QSet<QString>& seen, const QString& url)
{
    if (url.isEmpty() || !MissionModule::IsFollowableURL(url) || seen.contains(url))
        return;
    seen.insert(url);
    list.append(url);
}

} // namespace

CFileLinks ParseTags(const QString& linkedFileTags)
{
    CFileLinks links;
    for (const QString& line : Lines(linkedFileTags)) {
        QString tag = line;
        QString attribute = QStringLiteral("src");
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank > 0) {
            tag = line.left(blank);
            attribute = line.mid(blank + 1).trimmed();
            if (attribute.endsWith(QLatin1Char('=')))
                attribute.chop(1);
            attribute = attribute.trimmed();
        }
        if (!tag.startsWith(QLatin1Char('<')))
            tag.prepend(QLatin1Char('<'));
        try {
            links.Add(tag, attribute.toUpper(), -1, QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("\""),
                      tag.toUpper() + QLatin1Char(' ') + attribute.toUpper());
        } catch (const std::exception&) {
            // the same pattern twice: once is enough
        }
    }
    return links;
}

QStringList FindLinks(const QString& pageText, const QString& pageUrl, CFileLinks& links)
{
    QString text = MissionModule::ApplyReplaceMacros(QStringLiteral("<script{@}</script>"), pageText);
    MissionModule::RemoveIframes(text);
    const QString upper = text.toUpper();
    QStringList found;
    QSet<QString> seen;
    for (const CFileLinks::LinkPtr& link : links.NewEnum()) {
        const QString tag = link->Tag().toUpper();
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = upper.indexOf(tag, from);
            if (at < 0) {
                link->SetNextPosition(0);
                break;
            }
            // The tag's name must end where the pattern does.
            const qsizetype after = at + tag.size();
            if (after < upper.size() && upper.at(after).isLetterOrNumber()) {
                from = after;
                continue;
            }
            const qsizetype end = upper.indexOf(link->TagEnd(), after);
            QString tagText = text.mid(at + 1, (end < 0 ? text.size() : end + 1) - at - 1);
            from = end < 0 ? text.size() : end + 1;
            link->SetNextPosition(static_cast<qint32>(from + 1));
            link->SetGoodPosition(true);
            const QString value = MissionModule::ParseAttribute(tagText, link->TagAttribute()).trimmed();
            if (value.isEmpty() || value.startsWith(QLatin1Char('#')))
                continue;
            AddOnce(found, seen, MissionModule::ResolveAgainst(pageUrl, value));
        }
    }
    return found;
}

QStringList FindStyleSheetLinks(const QString& text, const QString& baseUrl)
{
    static const QRegularExpression urlPattern(
        QStringLiteral(R"(url\(\s*['"]?([^'")\s]+)['"]?\s*\)|@import\s+['"]([^'"]+)['"])"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    QSet<QString> seen;
    auto matches = urlPattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString value = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            continue;
        AddOnce(found, seen, MissionModule::ResolveAgainst(baseUrl, value));
    }
    return found;
}

bool IsFiltered(const QString& url, const QString& filters)
{
    for (const QString& filter : Lines(filters)) {
        if (url.contains(filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ShouldScan(const QString& contentType, const QString& typesToScan)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    if (type.isEmpty())
        return false;
    QString list = typesToScan;
    list.replace(QLatin1Char(','), QLatin1Char('\n'));
    for (const QString& wanted : Lines(list)) {
        if (type.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Choose(const QStringList& urls, double percent, const std::function<quint32(quint32)>& random)
{
    if (percent <= 0 || urls.isEmpty())
        return {};
    const qsizetype wanted =
        qMin<qsizetype>(urls.size(), static_cast<qsizetype>(std::ceil(urls.size() * qMin(percent, 100.0) / 100.0)));
    if (wanted >= urls.size())
        return urls;
    // Partial shuffle of the positions, then the chosen ones in page order.
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < urls.size(); ++i)
        positions.append(i);
    for (qsizetype i = 0; i < wanted; ++i) {
        const qsizetype j = i + static_cast<qsizetype>(random(static_cast<quint32>(positions.size() - i)));
        positions.swapItemsAt(i, j);
    }
    positions.resize(wanted);
    std::sort(positions.begin(), positions.end());
    QStringList chosen;
    for (qsizetype position : positions)
        chosen.append(urls.at(position));
    return chosen;
}

} // namespace LinkedFiles

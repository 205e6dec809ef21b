// The keyword anchors of the Summary and Detail reports (and of the reports
// that link to them): a keyword's bookmark is its search's engine key and
// packed keyword, with a prefix telling the letter case of the keyword.
#include "reports/summary_detail_report.h"

QString SummaryDetailReport::KeywordAnchorText(const QString& packKeyword)
{
    QString text = AddCasePrefix(packKeyword);
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text;
}

QString SummaryDetailReport::KeywordBookmark(QLatin1String lead, const QString& packName, const QString& packKeyword)
{
    const QLatin1String prefix = CasePrefixOf(packKeyword);
    QString bookmark;
    bookmark.reserve(lead.size() + packName.size() + prefix.size() + packKeyword.size());
    bookmark.append(lead).append(packName).append(prefix);
    const qsizetype anchor = bookmark.size();
    bookmark.append(packKeyword);
    char16_t* const units = reinterpret_cast<char16_t*>(bookmark.data());
    for (qsizetype i = anchor; i < bookmark.size(); ++i) {
        if (units[i] == u'"')
            units[i] = u'\'';
    }
    return bookmark;
}

QLatin1String SummaryDetailReport::CasePrefixOf(const QString& text)
{
    bool upper = false;
    bool lower = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= 'a' && u <= 'z')
            lower = true;
    }
    if (upper && lower)
        return QLatin1String("mc");
    if (upper)
        return QLatin1String("uc");
    if (lower)
        return QLatin1String("lc");
    return QLatin1String();
}

QString SummaryDetailReport::AddCasePrefix(const QString& text)
{
    const QLatin1String prefix = CasePrefixOf(text);
    return prefix.isEmpty() ? text : prefix + text;
}

/*
 * Holds the text rules and help topic tables for the window's fields. Each function works from its
 * arguments alone and reads neither window nor entries, so the calls need no order.
 */
#include "builder/generator_fields.h"

#include "builder/keyword_texts.h"
#include "critic/mod_analyzer.h"

#include <QStringList>

namespace GeneratorFields {

QString DomainWithoutScheme(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (QStringView(text).mid(start).startsWith(scheme, Qt::CaseInsensitive))
            return text.mid(start + scheme.size());
    }
    return text;
}

bool HoldsSeveralDomains(const QString& text)
{
    return text.contains(QLatin1Char(','));
}

QString FirstDomain(const QString& lastDomain)
{
    return lastDomain.section(QLatin1Char(','), 0, 0);
}

QString WithoutPhraseQuotes(const QString& boxText, bool& changed)
{
    changed = false;
    QStringList lines = boxText.split(QStringLiteral("\r\n"));
    const qint32 count = KeywordTexts::BasketKeywordCount(boxText);
    for (qsizetype i = 0; i < lines.size() && i < count; ++i) {
        if (ModAnalyzer::IsQuoted(lines.at(i))) {
            lines[i] = ModAnalyzer::RemoveQuotes(lines.at(i));
            changed = true;
        }
    }
    if (!changed)
        return boxText;
    QString text;
    // A text that ends in CR LF splits into an empty last piece, which gets its own CR LF here, so
    // the rewritten box ends with one more than before.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString PageNameLeft(const QString& text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('-'));
}

bool HeadingKeyAsks(const QString& headingText)
{
    return headingText.trimmed() == KeywordTexts::NotApplicable();
}

int PaneHelpTopic(int pane)
{
    // Index 0 only fills the place before pane 1; the range check below keeps it from being read.
    static const int topics[8] = {392, 396, 397, 398, 178, 299, 399, 268};
    return pane >= 1 && pane <= 7 ? topics[pane] : 392;
}

int TipLinkTopic(const QString& linkName)
{
    static const struct {
        const char* name;
        int topic;
    } links[] = {
        {"lblTitleTips", 164},       {"lblHeadingTips", 165},         {"lblBodyTips", 166},
        {"lblURLTips", 167},         {"lblLinkTips", 206},            {"lblMetaKeywordTips", 237},
        {"lblMetaDescriptionTips", 238},
    };
    for (const auto& link : links) {
        if (linkName == QLatin1String(link.name))
            return link.topic;
    }
    return 0;
}

} // namespace GeneratorFields

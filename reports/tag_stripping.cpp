#include "reports/tag_stripping.h"

#include "core/validate.h"

namespace Reports1 {

namespace {

bool IsBreak(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

// Whether the tag whose name starts at nameStart ends a line or a block on a
// page (P, DIV, BR, LI, ...): text on both of its sides reads as two.
bool IsBlockTag(const QString& s, qsizetype nameStart)
{
    static const char* const names[] = {"P", "DIV", "BR", "LI", "UL", "OL", "DL", "DT", "DD", "TR", "TD",
                                        "TH", "TABLE", "H1", "H2", "H3", "H4", "H5", "H6", "HR", "BLOCKQUOTE"};
    for (const char* name : names) {
        const qsizetype size = qsizetype(qstrlen(name));
        if (nameStart + size >= s.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < size && same; ++i)
            same = s.at(nameStart + i).toUpper() == QLatin1Char(name[i]);
        const QChar after = s.at(nameStart + size);
        if (same && (IsBreak(after) || after == u'>' || after == u'/'))
            return true;
    }
    return false;
}

} // namespace

QString StripTagsExcept(const QString& text, const QStringList& tags)
{
    QString s = text;
    qsizetype from = 0; // 0-based search position
    while (true) {
        const qsizetype open = s.indexOf(QLatin1Char('<'), from);
        if (open < 0 || open == s.size() - 1)
            return s;
        if (IsBreak(s.at(open + 1))) {
            from = open + 1;
            continue;
        }
        const qint32 close = Validate::FindTagEnd(s, qint32(open + 1)); // 1-based ">"
        if (close <= 0) {
            from = open + 1;
            continue;
        }
        qsizetype nameStart = open + 1;
        if (s.at(nameStart) == u'/')
            ++nameStart;
        bool keep = false;
        for (const QString& tag : tags) {
            if (tag.isEmpty())
                continue;
            if (nameStart + tag.size() >= s.size())
                continue;
            bool same = true;
            for (qsizetype i = 0; i < tag.size(); ++i) {
                if (s.at(nameStart + i).toUpper() != tag.at(i)) {
                    same = false;
                    break;
                }
            }
            const QChar after = s.at(nameStart + tag.size());
            if (same && (IsBreak(after) || after == u'>')) {
                keep = true;
                break;
            }
        }
        if (keep) {
            from = open + 1;
            continue;
        }
        // A block's tag between two words leaves a blank, so that an address
        // and the description after it do not run together.
        const bool separate = open > 0 && !IsBreak(s.at(open - 1)) && close < s.size() && !IsBreak(s.at(close)) &&
                              IsBlockTag(s, nameStart);
        if (separate)
            s.replace(open, close - open, QStringLiteral(" "));
        else
            s.remove(open, close - open);
        from = open;
    }
}

} // namespace Reports1

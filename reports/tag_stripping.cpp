#include "reports/tag_stripping.h"

#include "core/validate.h"

namespace Reports1 {

namespace {

bool IsBreak(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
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
        s.remove(open, close - open);
        from = open;
    }
}

} // namespace Reports1

#include "builder/placeholder_fill.h"

bool PlaceholderFill::Replace(const QString& find, const QString& replacement, Qt::CaseSensitivity cs)
{
    if (m_overflowed)
        return false;
    if (find.isEmpty())
        return true;
    const qsizetype count = m_text.count(find, cs);
    if (count == 0)
        return true;
    const qsizetype growth = replacement.size() - find.size();
    if (growth > 0 && (m_limit - m_text.size()) / growth < count) {
        m_overflowed = true;
        return false;
    }
    m_text.replace(find, replacement, cs);
    return true;
}

/*
 * Parses search ID texts into a sorted vector of distinct numbers, which the membership test then
 * searches by halving.
 */
#include "reports/successful_search_set.h"

#include <algorithm>
#include <optional>

namespace {

// The number whose IDString the text is, or none.
std::optional<quint32> IdOf(const QString& text)
{
    // Lower-case digits are rejected further down as well; "ID0000001F" gives 31.
    if (text.size() != 10 || text.at(0) != QLatin1Char('I') || text.at(1) != QLatin1Char('D'))
        return std::nullopt;
    quint32 id = 0;
    for (qsizetype i = 2; i < 10; ++i) {
        const char16_t c = text.at(i).unicode();
        quint32 digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
        id = id << 4 | digit;
    }
    return id;
}

} // namespace

SuccessfulSearchSet::SuccessfulSearchSet(const QStringList& idStrings)
{
    m_ids.reserve(static_cast<size_t>(idStrings.size()));
    for (const QString& text : idStrings) {
        if (const std::optional<quint32> id = IdOf(text))
            m_ids.push_back(*id);
    }
    // std::unique drops only neighbouring duplicates, and the binary search needs rising order.
    std::sort(m_ids.begin(), m_ids.end());
    m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
}

bool SuccessfulSearchSet::ContainsId(qint32 id) const
{
    // A negative id is compared by its unsigned value: -1 matches "IDFFFFFFFF".
    return std::binary_search(m_ids.cbegin(), m_ids.cend(), static_cast<quint32>(id));
}

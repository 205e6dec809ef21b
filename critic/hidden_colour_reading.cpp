#include "critic/hidden_colour_reading.h"

#include "core/case_fold.h"
#include "critic/mod_analyzer.h"

#include <algorithm>

namespace {

void GoOn(HiddenColourReading::Search& search, QStringView text, QLatin1StringView name)
{
    if (search.at >= 0)
        return;
    search.at = CaseFold::IndexOfUpper(text, name, search.from);
    if (search.at < 0)
        search.from = std::max(search.from, text.size() - name.size() + 1);
}

// The first of the characters at or after the search's place.
void GoOnToAnyOf(HiddenColourReading::Search& search, QStringView text, char16_t a, char16_t b)
{
    if (search.at >= 0)
        return;
    for (qsizetype i = search.from; i < text.size(); ++i) {
        if (text[i] == a || text[i] == b) {
            search.at = i;
            return;
        }
    }
    search.from = std::max(search.from, text.size());
}

} // namespace

void HiddenColourReading::Read(QStringView text)
{
    if (text.size() < m_readTo)
        Clear();
    m_readTo = text.size();
    ReadBackground(text, m_bgcolor, QLatin1StringView("BGCOLOR="));
    ReadBackground(text, m_backgroundColor, QLatin1StringView("BACKGROUND-COLOR:"));
    ReadTagName(text);
    ReadTextColour(text, m_textAttribute, QLatin1StringView(" TEXT="));
    if (m_textAttribute.name.at < 0)
        ReadTextColour(text, m_colorAttribute, QLatin1StringView(" COLOR="));
}

// The value ends at the first blank or ">"; a double quote opening it or
// standing just before its end is left out.
void HiddenColourReading::ReadBackground(QStringView text, Value& value, QLatin1StringView name)
{
    if (value.done)
        return;
    GoOn(value.name, text, name);
    if (value.name.at < 0)
        return;
    if (value.start < 0) {
        const qsizetype after = value.name.at + name.size();
        if (after >= text.size())
            return;
        value.start = after + (text[after] == u'"' ? 1 : 0);
        value.end.from = value.start;
    }
    GoOnToAnyOf(value.end, text, u' ', u'>');
    if (value.end.at < 0)
        return;
    value.done = true;
    qsizetype end = value.end.at;
    if (end <= value.start)
        return;
    if (text[end - 1] == u'"')
        --end;
    value.text = text.mid(value.start, end - value.start).toString();
}

// A quoted value ends at its closing quote, an unquoted one at the next
// blank; a ">" before that end ends it there. Without an end there is no value.
void HiddenColourReading::ReadTextColour(QStringView text, Value& value, QLatin1StringView name)
{
    if (value.done)
        return;
    GoOn(value.name, text, name);
    if (value.name.at < 0)
        return;
    if (value.start < 0) {
        const qsizetype after = value.name.at + name.size();
        if (after >= text.size())
            return;
        value.quoted = text[after] == u'"';
        value.start = after + (value.quoted ? 1 : 0);
        value.end.from = value.start;
    }
    if (value.quoted)
        GoOnToAnyOf(value.end, text, u'"', u'"');
    else
        GoOnToAnyOf(value.end, text, u' ', u' ');
    if (value.end.at < 0)
        return;
    value.done = true;
    qsizetype end = value.end.at;
    const qsizetype close = text.mid(value.start, end - value.start).indexOf(u'>');
    if (close >= 0)
        end = value.start + close;
    if (end > value.start && text[end - 1] == u'"')
        --end;
    value.text = ModAnalyzer::TrimSpaces(text.mid(value.start, end - value.start));
}

// From the first "<" up to the first blank or ">" after it, closed by ">".
void HiddenColourReading::ReadTagName(QStringView text)
{
    if (m_tagEnd.at >= 0)
        return;
    GoOnToAnyOf(m_tagStart, text, u'<', u'<');
    if (m_tagStart.at < 0)
        return;
    m_tagEnd.from = std::max(m_tagEnd.from, m_tagStart.at + 1);
    GoOnToAnyOf(m_tagEnd, text, u' ', u'>');
    if (m_tagEnd.at < 0)
        return;
    m_tagName = CaseFold::ToUpper(text.mid(m_tagStart.at, m_tagEnd.at - m_tagStart.at)) + u'>';
}

QString HiddenColourReading::Background() const
{
    QString background = m_bgcolor.text;
    const bool styleLater = m_backgroundColor.name.at >= 0 &&
                            (m_bgcolor.name.at < 0 || m_backgroundColor.name.at + 17 > m_bgcolor.name.at + 8);
    if (styleLater)
        background = m_backgroundColor.text;
    return background;
}

QString HiddenColourReading::TextColour() const
{
    return m_textAttribute.name.at >= 0 ? m_textAttribute.text : m_colorAttribute.text;
}

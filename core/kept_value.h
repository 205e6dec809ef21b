#pragma once

#include <QString>

// A value made from a text (a setting, a header), kept while the text it was
// made from stays the same: a run reads the same few texts again and again,
// most often the very text it was given before, in the same buffer.
// Each holder keeps its own, usually one per thread.
template <typename Value>
class KeptValue {
public:
    template <typename Make>
    const Value& Of(const QString& text, Make make)
    {
        if (!m_made || !(m_from.isSharedWith(text) || m_from == text)) {
            m_value = make(text);
            m_from = text;
            m_made = true;
        }
        return m_value;
    }

private:
    QString m_from;
    Value m_value{};
    bool m_made = false;
};

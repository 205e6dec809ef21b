#pragma once

#include <QHash>
#include <QString>

// What a reading of a text gives, kept by the text for the texts read again
// and again (an engine's few marker and condition lists): the reading depends
// on the text alone. At most Most readings are kept; a null text and an empty
// one are kept apart. Meant for one thread (a thread_local object).
template <typename Read, qsizetype Most = 256>
class KeptReadings {
public:
    const Read& Of(const QString& text, Read (*read)(const QString&))
    {
        const auto known = m_read.constFind(text);
        if (known != m_read.constEnd() && known.key().isNull() == text.isNull())
            return known.value();
        if (m_read.size() >= Most)
            m_read.clear();
        return m_read.insert(text, read(text)).value();
    }

private:
    QHash<QString, Read> m_read;
};

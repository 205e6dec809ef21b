#pragma once

#include "engines/engine_class.h"

#include <QStringList>
#include <vector>

// The searches a run completed, given as their IDString texts and kept as the
// numbers those texts name, so asking about a search makes no text and
// compares none. A text that is not the IDString of any number ("ID" and
// eight upper-case hexadecimal digits) names no search and is left out: no
// search's IDString could equal it.
class SuccessfulSearchSet {
public:
    SuccessfulSearchSet() = default;
    explicit SuccessfulSearchSet(const QStringList& idStrings);

    // Whether the search's IDString was among the texts.
    bool Contains(const EngineClass& search) const { return ContainsId(search.ID()); }
    bool ContainsId(qint32 id) const;

    qsizetype Count() const { return static_cast<qsizetype>(m_ids.size()); }

private:
    std::vector<quint32> m_ids; // rising, each once
};

#pragma once

#include <QString>

// What the mission windows use of the engine picker (the EngineList control):
// the engines offered, the ones selected, and each engine's id.
class IEngineList {
public:
    virtual ~IEngineList() = default;
    // The 1-based position of the engine in the picker's list (letter case of
    // names ignored); 0 when it is not listed.
    virtual qint32 EngineId(const QString& engineName) = 0;
    // The number of selected engines.
    virtual qint32 SelectedCount() = 0;
    // The selected engines' names in list order, separated by ListDelimiter.
    virtual QString SelEngineList() = 0;
    virtual QString ListDelimiter() { return DefaultListDelimiter(); }

    // The separator the picker uses unless it says otherwise.
    static QString DefaultListDelimiter();
};

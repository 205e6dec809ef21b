#pragma once

#include <QString>

// What the Submitter window calls of its run.
class ISubmitterRun {
public:
    virtual ~ISubmitterRun() = default;
    virtual void mnuMissionStart_Click() = 0;
    virtual void mnuMissionStop_Click() = 0;
    // 0 idle, 1 running, 2 paused.
    virtual qint32 RunState() const = 0;
    // Asks for the engine's account and keeps it with the mission; False when cancelled.
    virtual bool AskEngineLogIn(const QString& sEngine, bool bNoDefaults) = 0;
    // True when the engine needs no account or the mission holds one; else asks.
    virtual bool EnsureEngineLogIn(const QString& sEngine) = 0;
};

#pragma once

#include <QString>

// What the Mission Manager hands to the main window: mission files to open, run
// or show the results of, and mission types to create.
class IMissionManagerHost {
public:
    virtual ~IMissionManagerHost() = default;
    virtual void OpenFile(const QString& path, bool run, bool viewResults) = 0;
    // A type code (-1 the New Mission chooser, 1, 2, 3, 5, 8, 9).
    virtual void NewMission(int type) = 0;
    // Whether the program holds a window for missions of the type; Open, Run,
    // View Reports and New are offered only for those.
    virtual bool HasWindowFor(int type) const
    {
        (void)type;
        return true;
    }
};

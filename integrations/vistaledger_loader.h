#pragma once

#include <QString>

// The reporting-database loader: the program of the setting
// "Application"/"VistaledgersDataLoader", started with the export's data
// location and config file name as its two arguments, and waited for while
// events still pass, up to "Application"/"VistaledgersLoaderTimeout" seconds
// (600) on the program's clock. An exported day is a loaded day: only a loader
// that ran to its end with exit code 0 counts.
class VistaledgerLoader {
public:
    enum class Outcome { Loaded, NotSetUp, NotStarted, Crashed, Failed, TimedOut };

    static Outcome Run(const QString& dataLocation, const QString& configFileName, QString* why = nullptr);
    // The seconds a loader may take.
    static qint64 TimeoutSeconds();
    // "Error Starting Vistaledgers DB Manager" and the reason, as the user is told.
    static QString StartErrorText(const QString& why);
};

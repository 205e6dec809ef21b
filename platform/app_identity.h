#pragma once

#include <QString>
#include <QStringList>

// Names and folders of the installation.
//
// Three places: the program data shipped with the program (read only), the
// folder of the settings file, and the user data folder where everything the
// program writes goes (stores, caches, logs, the default results folder).
// RANKWRIGHT_HOME points all three at one folder (tests, portable installs);
// otherwise the settings follow $XDG_CONFIG_HOME/rankwright and the user data
// $XDG_DATA_HOME/rankwright. The program data is "data" beside the executable,
// else the installed data of its prefix (<prefix>/share/rankwright for
// <prefix>/bin/rankwright), else the build's data folder.
class AppIdentity {
public:
    static AppIdentity& Instance();
    // Reads the environment again (tests point RANKWRIGHT_HOME elsewhere).
    static void Reset();

    QString DisplayName() const { return QStringLiteral("Rankwright"); }

    QString ProgramDataFolder() const { return m_programData; }
    QString SettingsFolder() const { return m_settingsFolder; }
    QString UserDataFolder() const { return m_userData; }

    QString SettingsFile() const;            // rankwright.ini
    QString SchedulerIniFile() const;        // scheduler.ini, in the user data folder
    QString EngineConfigFileName() const { return QStringLiteral("engines40.cfg"); }
    QString SubmissionHistoryFileName() const { return QStringLiteral("subhist40.dat"); }
    QString EngineConfigFile() const { return UserDataFile(EngineConfigFileName()); }
    QString SubmissionHistoryFile() const { return UserDataFile(SubmissionHistoryFileName()); }

    // The names of the program's configuration files and knowledge base.
    static QStringList ConfigurationFileNames();

    QString UserDataFile(const QString& name) const;
    QString ProgramDataFile(const QString& name) const;

    // Copies every shipped data file (the top level of the program data
    // folder) that is missing from the user data folder. Returns the names copied.
    QStringList CopyMissingDataFiles() const;
    // While one of these is held, the copies CopyMissingDataFiles makes wait
    // for its release before they are put on the disk (the start-up holds
    // them until the main window has shown its first picture). GUI thread only.
    class CopiesSyncHold {
    public:
        CopiesSyncHold();
        // Releases the hold when still held.
        ~CopiesSyncHold();
        CopiesSyncHold(const CopiesSyncHold&) = delete;
        CopiesSyncHold& operator=(const CopiesSyncHold&) = delete;
        // Ends this hold; the last one to end sends the copies held on to the disk.
        void Release();

    private:
        bool m_held = true;
    };
    // Makes the settings folder and the user data folder where they are
    // missing, each for its owner alone (0700; the folders above them as the
    // system makes them). Folders that exist keep their permissions. False
    // when one cannot be made.
    bool MakeOwnFolders() const;

private:
    AppIdentity();

    QString m_programData;
    QString m_settingsFolder;
    QString m_userData;
};

#pragma once

#include <QString>

class ConfigStore;

// The user's own guided engines: the store CustomEngine.cfg in the data
// folder, shared by every Submitter window. Its "CustomEngineList" holds the
// engines in the order they were added (name=help URL, joined by ", "); each
// engine's values stand under its engine key followed by "SubmissionURL",
// "HelpURL", "TitleLimit" and "DescriptionLimit". Every change loads the file
// afresh and saves it whole, so the last save wins.
class CustomEngineConfig {
public:
    // What the Submission Assistant edits of one engine (limits as typed).
    struct Values {
        QString SubmissionURL;
        QString HelpURL;
        QString TitleLimit;
        QString DescriptionLimit;
    };

    static QString FileName() { return QStringLiteral("CustomEngine.cfg"); }
    static QString FilePath();
    static bool FileExists();

    // The program-wide store of the file's contents (empty until loaded).
    static ConfigStore& Store();
    // Replaces the store by a fresh load of the file (empty when there is none).
    static void LoadFresh();
    // Empties the store (tests).
    static void Reset();

    // "CustomEngineList" of the store.
    static QString List();
    // The store's values of the engine (each empty when missing).
    static Values ValuesOf(const QString& name);
    // The engine's submission page as the store holds it.
    static QString SubmissionURL(const QString& name);

    // Saves the values under the name, starting from a fresh load of the file,
    // and lists the name when it is not listed yet. True when the name was
    // newly listed; an engine already listed keeps its place and its entry.
    static bool Update(const QString& name, const Values& values);
    // Removes the engine's entry and values; the file goes when its last
    // engine does. Nothing happens without the file.
    static void DeleteEngine(const QString& name);
};

#pragma once

#include <QString>
#include <QStringList>

// What the data-migration dialog decides: the mission files a source folder
// lists, and the checks of a copy or move with their messages. Folders are
// the user's own: compared exactly, a closing separator ignored, and a
// destination that is the source through a link counts as the source.
class MigrateDataFilesChecks {
public:
    // The masks of the mission files, from a text of patterns separated by ";".
    void SetMissionMasks(const QString& masks);
    const QStringList& MissionMasks() const { return m_masks; }

    // The folder as it is compared: without a closing "\" or "/".
    static QString FolderOf(const QString& text);
    // True when the folder of the text is not the one listed now.
    bool NeedsRefresh(const QString& sourceText) const { return FolderOf(sourceText) != m_listedFolder; }
    // Lists the mission files of the folder (names only, sorted by name); the label
    // text of the list comes with it.
    void RefreshMissionList(const QString& sourceText);
    const QStringList& MissionFiles() const { return m_files; }
    QString ListLabel() const { return m_label; }
    QString ListedFolder() const { return m_listedFolder; }

    // The outcome of a check.
    struct Outcome {
        bool ok = false;
        QString message; // "" when none is shown (passed, or the overwrite question cancelled)
        QString focus;   // the box that gets the focus
    };
    // The checks of "copy" or "move", in their order. The overwrite question goes through
    // the custom message box; its answer sets the overwrite flag.
    Outcome Validate(const QString& action, const QString& source, const QString& destination,
                     const QString& reporterResults, const QString& submitterResults);
    bool Overwrite() const { return m_overwrite; }

    static QString Title() { return QStringLiteral("Migration Manager"); }

private:
    QStringList m_masks;
    QStringList m_files;
    QString m_listedFolder;
    QString m_label = QStringLiteral("Mission files in this folder:");
    bool m_listed = false;
    bool m_overwrite = false;
};

#pragma once

#include <QString>

// What the Mission Manager's Delete and Rename do on disk. Both act on exactly
// the one file named by the row, in its folder: no pattern, no letter-case
// look-up, no second file.
namespace MissionFileCommands {

// "Are you sure you want to delete the mission file: " CR LF CR LF and the path.
QString DeleteQuestion(const QString& path);
QString DeleteWebPageQuestion(const QString& path);
inline constexpr const char* VerifyTitle = "Verify";

struct Result {
    bool Done = false;
    QString ErrorText; // why it was not done (empty when done)
};

// Asks the "Verify" question through Prompt (No is the default) and, on Yes,
// removes the file: a symbolic link goes itself, never its target; a folder,
// an empty name or a name with a separator is refused. Done is false after No
// (ErrorText empty) and when the file could not be removed (ErrorText says why).
Result DeleteMissionFile(const QString& folder, const QString& fileName, bool webPage = false);
// The removal alone, without the question.
Result RemoveFile(const QString& folder, const QString& fileName);

enum class RenameOutcome {
    Renamed,
    Unchanged, // the same name
    Refused,   // an empty name, or one starting with "." or holding a separator: the window beeps
    Exists,    // a file of the new name is there: "File Already Exists.  Can't rename"
    Failed,    // the rename on disk failed: ErrorText
};

struct RenameResult {
    RenameOutcome Outcome = RenameOutcome::Refused;
    QString NewName;
    QString ErrorText;
};

// The name a typed name becomes. Missions keep their extension: a typed name
// whose extension differs (letter case ignored) gets "." and the old
// extension. Web pages get the old extension only when the typed name has none.
QString TargetName(const QString& oldName, const QString& typed, bool mission);

// Renames the file within its folder, never replacing another file (a rename
// differing only in letter case works).
RenameResult Rename(const QString& folder, const QString& oldName, const QString& typed, bool mission);

inline constexpr const char* ExistsText = "File Already Exists.  Can't rename";
inline constexpr const char* ExistsTitle = "Can't Rename";

} // namespace MissionFileCommands

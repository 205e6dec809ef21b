#pragma once

#include <QString>

#include <memory>
#include <optional>

// One Open or Save As dialog of the main window, with everything the person
// sees: the filter (the system's form "Text|*.txt|All|*.*"), the 1-based entry
// it starts on, the default extension and whether only existing files count.
struct MissionFileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Empty: the dialog's own default folder.
    QString startFolder;
    // The proposed file name (Save As).
    QString fileName;
    QString filter;
    // 0 when the stored entry is not one the filter has.
    int filterIndex = 1;
    // Without its dot; empty for none.
    QString defaultExtension;
    bool fileMustExist = true;
};

// What the dialog answered: the full path (empty after Cancel) and the filter
// entry it closed on.
struct MissionFileDialogAnswer {
    QString path;
    int filterIndex = 0;
};

// What shows the dialogs. The window layer installs the one that shows
// QFileDialog; without it the dialogs go through FileDialogs (platform), whose
// scripted double the tests use.
class MissionFileDialogBackend {
public:
    virtual ~MissionFileDialogBackend() = default;
    virtual MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) = 0;
};

// The main window's shared file dialogs: the Open dialog every window uses to
// choose a mission file or any other file, and the Save As dialog of Reporter
// missions. Both start in the folder the settings ask for and keep the
// last-used folder up to date. In an unattended run no dialog is shown and
// both answer as cancelled.
namespace MissionFileDialogs {

// The seven-entry filter of every mission kind (text 10404).
QString DefaultOpenFilter();
// The Save As filter (text 10403).
QString SaveAsFilter();

// The Open dialog. Each of the first three is used when given, an empty text
// counting as given: initialDir (else the last-used folder when the settings
// ask for it, else the default mission folder), extension (else "mis"),
// filterString (else DefaultOpenFilter()). fileExists missing or true: only an
// existing file can be chosen. The title is caption, or "Open Mission" when it
// is empty. The filter entry starts at Application/OpenFileType; a chosen file
// writes back the entry the dialog closed on and sets the last-used folder to
// the file's folder. Empty when cancelled.
QString GetOpenFilename(const std::optional<QString>& initialDir = std::nullopt,
                        const std::optional<QString>& extension = std::nullopt,
                        const std::optional<QString>& filterString = std::nullopt,
                        std::optional<bool> fileExists = std::nullopt, const QString& caption = QString());

// The Save As dialog of a Reporter mission, proposing SaveAsName::ProposedName
// of initialFilename; a chosen name that CommonProcs::CheckPath refuses brings
// the dialog back. The last-used folder becomes the chosen file's folder, and
// after Cancel the proposed name's folder when it has one. Empty when cancelled.
QString GetSaveAsFilename(const QString& initialFilename);

// Where a mission dialog of any window starts: the last-used folder when the
// settings ask for it and there is one, else the default mission folder.
QString StartFolder();
// A file chosen in a mission dialog of any window: its folder becomes the
// last-used folder, at once (the next dialog starts there).
void RememberFolder(const QString& chosenPath);

// nullptr: through FileDialogs.
void SetBackend(std::shared_ptr<MissionFileDialogBackend> backend);
std::shared_ptr<MissionFileDialogBackend> Backend();
// True when a backend was installed (the window layer's or a test's).
bool HasInstalledBackend();

} // namespace MissionFileDialogs

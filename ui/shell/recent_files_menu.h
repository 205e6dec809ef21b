#pragma once

class QWidget;

// The recent-files items of a window's File menu kept in step with the
// program's list (MruList).
namespace RecentFilesMenu {

// Keeps the form's ten recent-file items (mnuFileMRUList0..9) in step with the
// program's list: captions, shown only while an entry fills them. A form
// without those items is left alone.
void Attach(QWidget* form);

// The system's beep.
void Beep();

} // namespace RecentFilesMenu

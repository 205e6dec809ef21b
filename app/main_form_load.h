#pragma once

#include "platform/ini_file.h"

#include <QStringList>

class IMainWindowHost;
class QObject;

// The main window's load (MainMDIForm forwards MDIForm_Load here): it runs once,
// while the program's entry shows the window, and returns when the start-up is
// complete. The settings, stores and knowledge base are loaded, the side bar,
// user tools and tool bar built, the window shown, the daily questions of an
// interactive start offered, the unattended runs of START(...) carried out or
// the files named on the command line opened, and a waiting scheduler told.
//
// It waits only in local event loops (message boxes, the unattended runs), never
// polls. The process may end inside it: an upgrade-only start, an accepted
// pending update, CLOSE after unattended runs.
namespace MainFormLoad {

// fromForm: the main window as the shutdown is handed it. heldWrites, when
// given, is released as soon as the window has shown.
void MDIForm_Load(IMainWindowHost& host, QObject* fromForm = nullptr, IniFile::WriteHold* heldWrites = nullptr);

// The side bar's image keys, from position 0 (an item's image number is the
// position of its key).
const QStringList& SideBarImageKeys();

} // namespace MainFormLoad

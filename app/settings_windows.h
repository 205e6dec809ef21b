#pragma once

class frmBackup;
class frmSettings;

// The windows over the program's own settings and data, opened through the
// window factory: "frmSettings" and "frmBackup" (one window each inside the
// main window, brought to the front when asked for again) and the modal
// "frmGoogleAPI" and "frmTallyhawkLogonSettings".
namespace SettingsWindows {

void Install();
// The windows while they are open (nullptr otherwise).
frmSettings* Settings();
frmBackup* Backup();

} // namespace SettingsWindows

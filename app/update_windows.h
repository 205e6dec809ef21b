#pragma once

// The windows and main-window services of the update machinery: the modal
// "frmProductUpdate" (Help > View Product Download Log) through the window
// factory, and the update run's and checker's use of the main window (its
// connection, menus, browser and end).
namespace UpdateWindows {

void Install();

} // namespace UpdateWindows

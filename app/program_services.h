#pragma once

class MainMDIForm;

// The program wired together around its main window: the main window's
// services (named windows with their arguments, the shutdown, the scheduler,
// the recent-files list), the shared windows and the mission windows of the
// window factory, the run check that also sees mission windows, and the prompts
// of the Reporter run. main() calls Install before the start-up; tests call it
// on their own main window.
namespace ProgramServices {

void Install(MainMDIForm& window);

} // namespace ProgramServices

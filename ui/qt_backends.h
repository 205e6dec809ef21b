#pragma once

// The window layer's answers to the logic's questions: Prompt and FileDialogs
// show Qt dialogs (a box's Help button opens the program's help), ScreenHelper reads Qt's screen, a refused key beeps, and
// every caption grows to its text when it is shown (CaptionFit). The
// program and the tests call this once, after the QApplication is made.
namespace QtBackends {

void Install();

} // namespace QtBackends

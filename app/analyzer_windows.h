#pragma once

class frmAnalyzer;

// The page analysis windows the program registers: a new analysis mission
// ("frmAnalyzer", type 3 of the New Mission chooser), the window that opens a
// ".cmis" file, and the Page Builder's analysis window.
namespace AnalyzerWindows {

// A new analysis window shown in the main window.
frmAnalyzer* OpenNew();
void Install();

} // namespace AnalyzerWindows

#pragma once

class GeneratorForm;

// The Page Builder windows the program registers with the window factory: a
// new Page Builder mission ("frmGenerator", type 2 of the New Mission
// chooser) and the window that opens a ".gmis" file.
namespace GeneratorWindows {

// A new Page Builder window shown in the main window.
GeneratorForm* OpenNew();
void Install();

} // namespace GeneratorWindows

#pragma once

class SubmitterForm;

// The Submitter windows the program registers with the window factory: a new
// Submitter mission ("frmSubmitter", type 5 of the New Mission chooser) and
// the window that opens a ".smis" file.
namespace SubmitterWindows {

SubmitterForm* OpenNew();
void Install();

} // namespace SubmitterWindows

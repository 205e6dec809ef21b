#pragma once

// The windows of the tag and link components that the program registers with
// the window factory: a new tag mission ("frmTagalchemist"), a new link
// mission or a link check of a page ("frmAnchorsentry", with the page's
// path), a finder ("frmTGDuplicateFinder" with 0 for duplicate tags, 1 for
// missing tags), the windows that open ".tgf" and ".snm" files, and the link
// window of unattended runs. The windows open only for a registered
// component; the callers ask the tool checks first.
namespace HostWindows {

void Install();

} // namespace HostWindows

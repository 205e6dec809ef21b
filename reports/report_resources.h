#pragma once

#include "core/last_report_file.h"

#include <QString>

class CReportsTemplateMgr;
class TemplateResources;

// Shared objects of the report writers and the one value the scheduler's log
// links to.
namespace GlobalModule {

// The program's one report-template manager, made on first request.
CReportsTemplateMgr& GetTemplateManager();
// The report-template resources of the current user-interface language, opened
// once on first request from data/templates/<language id>/ of the program
// data. A missing folder still gives the object; it then finds no resources.
TemplateResources& GetTemplateResources();

// Whether the meta-tag tool and the link-check tool, companion components
// registered in ComponentRegistry, are installed and answer their version; the
// first success connects the tool to the program (the events host, the browser
// path, the web-page patterns). This installation registers neither: both
// answer false.
bool IsTagComponentAvailable();
bool IsLinkComponentAvailable();
// Whether the tag or link component is installed at all, asked without a
// note in the log: what the side bar, the New list and the chooser offer.
bool IsTagComponentInstalled();
bool IsLinkComponentInstalled();

// Forgets the shared objects and the last report file (tests).
void ResetReportResources();

} // namespace GlobalModule

/*
 * Runs the connection-type dialog over the main window; the form is a local object, destroyed when
 * the function returns, and stores its own settings on OK.
 */
#include "ui/connection/connection_options.h"

#include "ui/connection/connection_type_form.h"
#include "platform/common_procs.h"
#include "ui/window_procs.h"
#include "platform/trace_log.h"
#include "shell/imain_mdi_form.h"

namespace GlobalModule {

void ConnectionSettings()
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Sub ConnectionSettings"));
    ConnectionTypeForm form(MainMDIFormInstance().Window());
    WindowProcs::ShowModalForm(&form);
}

} // namespace GlobalModule

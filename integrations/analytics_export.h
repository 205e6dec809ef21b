#pragma once

#include "integrations/export_vistaledgers_data_now.h"
#include "integrations/kvd_keyword.h"
#include "integrations/tallyhawk_connection.h"

#include <functional>
#include <memory>

// What the analytics import and reporting-database export offer the rest of
// the program: the export dialog, the connection store and the connection
// editor. The subsystem registers its makers at start-up; while none are
// registered the program has no export to the reporting database.
struct AnalyticsExportServices {
    std::function<std::unique_ptr<IExportVistaledgersDataNow>()> ExportDialog;
    std::function<std::unique_ptr<ITallyhawkConnection>()> Connections;
    std::function<std::unique_ptr<IKvdKeyword>()> ConnectionDialog;
};

namespace AnalyticsExport {

// Installs the makers (empty ones: none); the dialogs made before are let go.
void Register(AnalyticsExportServices services);
// True when the export dialog can be made.
bool Present();

// The one export dialog, made on first use; nullptr when none is registered.
IExportVistaledgersDataNow* frmExportVistaledgersDataNow();
// A new connection store, loaded from the settings; nullptr when none is registered.
std::unique_ptr<ITallyhawkConnection> NewTallyhawkConnection();
// The one connection editor, made on first use; nullptr when none is registered.
IKvdKeyword* frmKVDKeyword();

} // namespace AnalyticsExport

/*
 * Holds the registered makers and the two dialogs made from them in one registry for the whole
 * program. Register fills it and the getters make what is missing on demand, so a getter called
 * before Register returns nullptr.
 */
#include "integrations/analytics_export.h"

namespace {

// The makers are declared first and so destroyed last, after the dialogs.
struct Registry {
    AnalyticsExportServices services;
    std::unique_ptr<IExportVistaledgersDataNow> exportDialog;
    std::unique_ptr<IKvdKeyword> connectionDialog;
};

Registry& Installed()
{
    static Registry registry;
    return registry;
}

} // namespace

namespace AnalyticsExport {

void Register(AnalyticsExportServices services)
{
    Registry& registry = Installed();
    // The old dialogs go before their makers are replaced; pointers the getters handed out earlier
    // must not be used after this.
    registry.exportDialog.reset();
    registry.connectionDialog.reset();
    registry.services = std::move(services);
}

bool Present()
{
    return static_cast<bool>(Installed().services.ExportDialog);
}

IExportVistaledgersDataNow* frmExportVistaledgersDataNow()
{
    Registry& registry = Installed();
    if (!registry.exportDialog && registry.services.ExportDialog)
        registry.exportDialog = registry.services.ExportDialog();
    return registry.exportDialog.get();
}

std::unique_ptr<ITallyhawkConnection> NewTallyhawkConnection()
{
    const Registry& registry = Installed();
    return registry.services.Connections ? registry.services.Connections() : nullptr;
}

IKvdKeyword* frmKVDKeyword()
{
    Registry& registry = Installed();
    if (!registry.connectionDialog && registry.services.ConnectionDialog)
        registry.connectionDialog = registry.services.ConnectionDialog();
    return registry.connectionDialog.get();
}

} // namespace AnalyticsExport

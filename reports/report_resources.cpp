/*
 * Keeps one template manager and one template-resources object in a single function-local holder,
 * filled on demand by the two getters. The availability checks share a helper that creates a
 * control, asks the component's application for its version and then hands over the program's
 * settings. The installed checks only query the registry, so they create nothing and connect
 * nothing.
 */
#include "reports/report_resources.h"

#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "reports/reports_template_mgr.h"
#include "services/component_registry.h"
#include "services/supported_file_extensions.h"
#include "services/template_resources.h"
#include "shell/settings_file.h"

#include <memory>

namespace {

const QString Module = QStringLiteral("GlobalModule");

struct SharedReportObjects {
    std::unique_ptr<CReportsTemplateMgr> templateManager;
    std::unique_ptr<TemplateResources> templateResources;
};

SharedReportObjects& Shared()
{
    // Built on the first call, so it does not depend on the initialisation order of other files'
    // statics.
    static SharedReportObjects objects;
    return objects;
}

} // namespace

namespace GlobalModule {

CReportsTemplateMgr& GetTemplateManager()
{
    SharedReportObjects& shared = Shared();
    if (!shared.templateManager)
        shared.templateManager = std::make_unique<CReportsTemplateMgr>();
    return *shared.templateManager;
}

TemplateResources& GetTemplateResources()
{
    SharedReportObjects& shared = Shared();
    if (shared.templateResources)
        return *shared.templateResources;
    shared.templateResources = std::make_unique<TemplateResources>();
    const qint32 languageId = Localizer::Instance().LanguageId();
    // The language is read only when the object is made: a later language change has no effect
    // here until ResetReportResources drops the object.
    shared.templateResources->Open(TemplateResources::LanguageFolder(languageId));
    return *shared.templateResources;
}

namespace {

// Whether the component of the control class is installed and answers its
// version; on the first success it is connected to the program. Nothing here
// raises: a failing step answers false or, for the hand-overs, is passed over.
bool IsComponentAvailable(const QString& className)
{
    QObject* probe = ComponentRegistry::CreateControl(className);
    if (probe == nullptr) {
        TraceLog::Instance().Note(QStringLiteral("%1 is not installed").arg(className));
        return false;
    }
    // The control only proves that the component is there.
    delete probe;
    const std::shared_ptr<IComponentApplication> application = ComponentRegistry::Application(className);
    if (!application)
        return false;
    try {
        // An empty version counts as unavailable, just as an exception does.
        if (application->Version().isEmpty())
            return false;
    } catch (...) {
        return false;
    }
    try {
        // A host already set marks an earlier connection, so repeated checks do not hand the
        // settings over again.
        if (application->HasHost())
            return true;
        application->SetHost(ComponentRegistry::EventsHost());
        application->SetBrowserPath(SettingsFile::Application::BrowserPath.Text().trimmed());
        application->SetWebPageExtensions(SupportedFileExtensions());
    } catch (...) {
        // An exception skips the remaining hand-overs, yet the answer stays true because the
        // version was already read.
        TraceLog::Instance().Note(QStringLiteral("%1 could not be connected").arg(className));
    }
    return true;
}

} // namespace

bool IsTagComponentAvailable()
{
    TraceScope trace(Module, QStringLiteral("Function IsTagComponentAvailable"));
    return IsComponentAvailable(QString::fromLatin1(ComponentRegistry::TagControlClass));
}

bool IsLinkComponentAvailable()
{
    TraceScope trace(Module, QStringLiteral("Function IsLinkComponentAvailable"));
    return IsComponentAvailable(QString::fromLatin1(ComponentRegistry::LinkControlClass));
}

bool IsTagComponentInstalled()
{
    return ComponentRegistry::IsRegistered(QString::fromLatin1(ComponentRegistry::TagControlClass));
}

bool IsLinkComponentInstalled()
{
    return ComponentRegistry::IsRegistered(QString::fromLatin1(ComponentRegistry::LinkControlClass));
}

void ResetReportResources()
{
    // Assigning an empty holder destroys both objects, so references obtained from the getters
    // before this call must not be used afterwards.
    Shared() = SharedReportObjects();
    ResetLastReportFile();
}

} // namespace GlobalModule

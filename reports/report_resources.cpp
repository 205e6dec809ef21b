#include "reports/report_resources.h"

#include "platform/localizer.h"
#include "platform/trace_log.h"
#include "reports/reports_template_mgr.h"
#include "services/template_resources.h"

#include <memory>

namespace {

const QString Module = QStringLiteral("GlobalModule");

struct SharedReportObjects {
    std::unique_ptr<CReportsTemplateMgr> templateManager;
    std::unique_ptr<TemplateResources> templateResources;
};

SharedReportObjects& Shared()
{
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
    shared.templateResources->Open(TemplateResources::LanguageFolder(languageId));
    return *shared.templateResources;
}

bool IsTagComponentAvailable()
{
    TraceScope trace(Module, QStringLiteral("Function IsTagComponentAvailable"));
    return false;
}

bool IsLinkComponentAvailable()
{
    TraceScope trace(Module, QStringLiteral("Function IsLinkComponentAvailable"));
    return false;
}

void ResetReportResources()
{
    Shared() = SharedReportObjects();
    ResetLastReportFile();
}

} // namespace GlobalModule

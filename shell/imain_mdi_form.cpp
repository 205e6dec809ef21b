#include "shell/imain_mdi_form.h"

#include "platform/app_identity.h"

namespace {

class MainMDIFormStandIn : public IMainMDIForm {
public:
    bool StoppedFromEXEUpload() const override { return m_stopped; }
    void SetStoppedFromEXEUpload(bool stopped) override { m_stopped = stopped; }
    QString Caption() const override { return AppIdentity::Instance().DisplayName(); }
    QWidget* Window() override { return nullptr; }

private:
    bool m_stopped = false;
};

IMainMDIForm* g_registered = nullptr;

} // namespace

IMainMDIForm& MainMDIFormInstance()
{
    static MainMDIFormStandIn standIn;
    return g_registered != nullptr ? *g_registered : standIn;
}

void SetMainMDIFormInstance(IMainMDIForm* form)
{
    g_registered = form;
}

#include "shell/imain_mdi_form.h"

#include "platform/app_identity.h"

namespace {

class MainMDIFormStandIn : public IMainMDIForm {
public:
    bool StoppedFromEXEUpload() const override { return m_stopped; }
    void SetStoppedFromEXEUpload(bool stopped) override { m_stopped = stopped; }
    QString Caption() const override { return AppIdentity::Instance().DisplayName(); }
    QWidget* Window() override { return nullptr; }
    qint32 WindowState() const override { return m_windowState; }
    void SetWindowState(qint32 state) override { m_windowState = state; }

private:
    bool m_stopped = false;
    qint32 m_windowState = 0;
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

#include "shell/iabort_form.h"

namespace {

// Runs the worker at once, shows nothing.
class SilentAbortForm : public IAbortForm {
public:
    bool Cancelled() const override { return m_cancelled; }
    void SetCancelled(bool cancelled) override { m_cancelled = cancelled; }
    qint32 RunForm(const QString&, const QString&, IAbortWorker& oWorker) override
    {
        m_cancelled = false;
        return oWorker.Run();
    }

private:
    bool m_cancelled = false;
};

std::function<std::unique_ptr<IAbortForm>()>& Factory()
{
    static std::function<std::unique_ptr<IAbortForm>()> factory;
    return factory;
}

std::unique_ptr<IAbortForm>& Shared()
{
    static std::unique_ptr<IAbortForm> form;
    return form;
}

} // namespace

IAbortForm& SharedAbortForm()
{
    auto& form = Shared();
    if (!form) {
        if (Factory())
            form = Factory()();
        if (!form)
            form = std::make_unique<SilentAbortForm>();
    }
    return *form;
}

void ReleaseAbortForm()
{
    Shared().reset();
}

void SetAbortFormFactory(std::function<std::unique_ptr<IAbortForm>()> factory)
{
    Factory() = std::move(factory);
    Shared().reset();
}

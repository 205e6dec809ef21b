// The deep search controls of the Reporter mission window: "Run Analysis NOW
// (Skip Search)" and "Run Link Popularity" under the top pages box, and
// "Pause Dp Srch" in the button row, over the window's DeepSearchControls.
#include "ui/reporter/mission_form.h"

#include "reporter/deep_search_controls.h"
#include "reporter/mission_form_delivery.h"
#include "reporter/mission_form_model.h"
#include "shell/imain_mdi_form.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

namespace {

// The widgets of the deep search controls.
class DeepSearchView : public IDeepSearchControlsView {
public:
    DeepSearchView(QPushButton* analyzeNow, QCheckBox* linkPop, QPushButton* pause)
        : m_analyzeNow(analyzeNow), m_linkPop(linkPop), m_pause(pause)
    {
    }

    void ShowAnalyzeNow(bool visible) override
    {
        if (m_analyzeNow)
            m_analyzeNow->setVisible(visible);
        if (m_linkPop)
            m_linkPop->setVisible(visible);
    }
    bool LinkPopularityChecked() const override { return m_linkPop && m_linkPop->isChecked(); }
    void SetPauseButton(bool visible, bool enabled) override
    {
        if (!m_pause)
            return;
        m_pause->setVisible(visible);
        m_pause->setEnabled(enabled);
    }
    void SetMainWindowMinimized(bool minimized) override { MainMDIFormInstance().SetWindowState(minimized ? 1 : 0); }

private:
    QPointer<QPushButton> m_analyzeNow;
    QPointer<QCheckBox> m_linkPop;
    QPointer<QPushButton> m_pause;
};

} // namespace

void MissionForm::BindDeepSearchControls()
{
    auto* analyzeNow = findChild<QPushButton*>(QStringLiteral("CmdAnalyzeNow"));
    auto* linkPop = findChild<QCheckBox*>(QStringLiteral("chkLinkPop"));
    auto* pause = findChild<QPushButton*>(QStringLiteral("CmdDeepSearchPause"));
    for (QWidget* control : {static_cast<QWidget*>(analyzeNow), static_cast<QWidget*>(linkPop),
                             static_cast<QWidget*>(pause)}) {
        if (control)
            m_controls.insert(control->objectName(), control);
    }
    if (analyzeNow)
        connect(analyzeNow, &QPushButton::clicked, this, &MissionForm::CmdAnalyzeNow_Click);
    if (pause)
        connect(pause, &QPushButton::clicked, this, &MissionForm::CmdDeepSearchPause_Click);
    m_deepSearchView = std::make_unique<DeepSearchView>(analyzeNow, linkPop, pause);
    m_deepSearch->SetView(m_deepSearchView.get());
    // The run's e-mail and export, and Send Now's, go through the window's own
    // delivery unless another is set; the deep search through the controls.
    m_ownDelivery = std::make_unique<MissionFormDelivery>(Model());
    m_deepSearchDelivery = std::make_unique<DeepSearchWindowDelivery>(*m_deepSearch, [this] { return Delivery(); });

    // A new number of top pages may show or hide the Analyze-now controls.
    MissionElements& elements = Model().Elements();
    elements.Changed = [this, previous = elements.Changed](const QString& name) {
        if (previous)
            previous(name);
        if (name == QLatin1String("txtTopPages") && m_deepSearch)
            m_deepSearch->UpdateDeepSearchButtons();
    };
}

void MissionForm::CmdAnalyzeNow_Click()
{
    m_deepSearch->CmdAnalyzeNow_Click();
}

void MissionForm::CmdDeepSearchPause_Click()
{
    m_deepSearch->CmdDeepSearchPause_Click();
}

IMissionDelivery* MissionForm::Delivery() const
{
    return m_delivery ? m_delivery : m_ownDelivery.get();
}

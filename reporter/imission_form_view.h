#pragma once

#include <QString>

// The look of a Reporter mission window: what MissionFormModel forwards to the
// widgets once a window has attached itself (MissionFormModel::SetView). The
// model keeps its own record of every call as well (the elements' enabled
// states, oTab, the focus), so logic and tests read the same answers with or
// without a window.
//
// Logic that corrects the elements (a title fixed, keywords de-duplicated,
// delays swapped) calls ElementsChanged afterwards, through the model's
// RefreshView, so the window shows the corrected values.
class IMissionFormView {
public:
    virtual ~IMissionFormView() = default;

    // Shows a tab of oTab (1 to 7) and, on the options tab, a sub-tab (1 to 5;
    // 0: leave it), and puts the focus into the named control (empty: leave it).
    // Tab 0 leaves the tab and only moves the focus.
    virtual void ShowTab(int tab, int optionsSubtab, const QString& focusControl) = 0;
    // Enables or disables a control by its name.
    virtual void SetControlEnabled(const QString& name, bool enabled) = 0;
    // Enables or disables a tab of oTab (1 to 7).
    virtual void SetTabEnabled(int tab, bool enabled) = 0;
    // Shows the window.
    virtual void MakeVisible() = 0;
    // The window is shown (its own state, not its parent's).
    virtual bool IsShown() const = 0;
    // Closes the window without asking.
    virtual void Unload() = 0;

    // The Start/Stop button.
    virtual QString StartButtonCaption() const = 0;
    virtual void SetStartButtonCaption(const QString& caption) = 0;
    virtual bool StartButtonEnabled() const = 0;
    virtual void SetStartButtonEnabled(bool enabled) = 0;

    // Re-reads every widget from the model's elements.
    virtual void ElementsChanged() = 0;
    // Selects part of a text box's text (start 0-based, length in characters).
    virtual void SelectText(const QString& name, int start, int length)
    {
        (void)name;
        (void)start;
        (void)length;
    }
    // Opens the mission's e-mail settings dialog (the Customize E-mail button).
    virtual void CustomizeEmail() {}
    // Opens the keyword-research service (the main window's New command for it).
    virtual void OpenKeywordResearch() {}
};

#pragma once

#include <QString>

struct GeneratorEntries;

// The controls of the Page Builder window that a refusal puts the focus into.
enum class GeneratorControl {
    None,
    DomainName,
    OutputDirectory,
    Page,
    EngineList,
    Keywords,
    Title,
    Image,
    Body,
    URL,
    LinkingText,
    Template,
    DefaultTemplateButton,
    BackgroundColorCode,
    TextColorCode,
};

// What the Build Page command and the other Page Builder logic need of the
// window (frmGenerator). The window implements it; the defaults stand for a
// window-less run, in which the entries are all there is.
class IGeneratorForm {
public:
    virtual ~IGeneratorForm() = default;

    virtual GeneratorEntries& Entries() = 0;

    // The Building control state: entries and panes 1 to 6 disabled, Stop in
    // place of Build Page. The command yields once afterwards.
    virtual void EnterBuildingState() {}
    // The Restored control state (EnableControls).
    virtual void EnableControls() {}
    // StateChange: refreshes the controls and, with true, marks the mission
    // changed; false never clears the mark.
    virtual void StateChange(bool changed);
    // Brings pane 1 to 7 to the front.
    virtual void ShowPane(int pane) { m_shownPane = pane; }
    virtual void SetFocusTo(GeneratorControl control) { m_focus = control; }
    // The entries changed from the logic: the window shows them again.
    virtual void EntriesChanged() {}
    // The command yields to the event loop (Stop can come in here).
    virtual void Yield() {}
    // The save offer of a changed mission; its result is not used by the build.
    virtual bool PromptToSaveMissionChanges() { return false; }
    // The after-build actions.
    virtual void ViewPage(const QString& path) { Q_UNUSED(path); }
    virtual void AnalyzeBuiltPage(const QString& path) { Q_UNUSED(path); }
    virtual void ShowHelp(int topic) { Q_UNUSED(topic); }
    virtual void OpenURL(const QString& url) { Q_UNUSED(url); }
    virtual bool InsureConnection() { return true; }
    virtual void BringToFront() {}

    int ShownPane() const { return m_shownPane; }
    GeneratorControl Focus() const { return m_focus; }

private:
    int m_shownPane = 1;
    GeneratorControl m_focus = GeneratorControl::None;
};

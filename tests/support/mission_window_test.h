#pragma once

#include "tests/support/scripted_dialogs.h"

#include <QString>
#include <functional>
#include <memory>

class MissionForm;
struct MissionDataType;
class QWidget;

// A test of the Reporter mission window: a fresh home with the test engines of
// tests/fixtures/engines, scripted dialogs, a results folder, and a
// MissionForm shown on the offscreen platform that the test drives as a person
// would, with QTest's keys and clicks on the real widgets.
class MissionWindowTest : public ScriptedDialogsTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Writes a mission file into the home: a mission with the results folder
    // Results(), one keyword (checked) and the engine "Beta Find", 30 matches,
    // a time-out of 50 seconds, 8 downloads at once and 3 retries 15 seconds
    // apart, changed by change.
    QString WriteMission(const QString& name, const std::function<void(MissionDataType&)>& change = {});
    // Has the mission mail its reports to owner@example.com from
    // reports@example.com through the SMTP server on localhost at port, with
    // the mail template file mailTemplate.
    static void MailThroughLocalServer(MissionDataType& m, qint32 port, const QString& mailTemplate);
    // Opens the mission file in a new window (closing any window before) and shows it.
    MissionForm& Open(const QString& path);
    // The window open now.
    MissionForm& Window() { return *m_window; }
    // Closes the window as the close box would; true when it closed.
    bool Close();
    // Lets the window go without asking (its locks and slot are released).
    void Drop();

    // ---- a person at the window

    // Brings the control's tab (and option sub-tab) to the front with the
    // keyboard and the sub-tab strip, as a person would.
    void ShowPageOf(const QString& control);
    // Selects a tab with Alt+digit.
    void PressTab(int tab);
    // Clicks a sub-tab of the options tab (1 to 5).
    void ClickSubTab(int subtab);
    // Replaces the text of a text box (or the editable combo box) by typing.
    void TypeInto(const QString& control, const QString& text);
    // Clicks a button, check box or option button.
    void Click(const QString& control);
    // Clicks the check box of a row of the engine picker's first list.
    void ClickEngineCheckBox(int row);
    // Clicks the check box of an engine in the picker: on the global tab, or
    // on the regional tab with every region shown.
    void ClickEngine(const QString& engine);
    // Types text into w, one key per character ("\n" presses Enter).
    static void TypeText(QWidget* w, const QString& text);

    // The value a control shows, as text (check boxes "0"/"1"/"2", option
    // buttons "0"/"1", lists their entries joined by "|" with ticks as "+").
    QString Shown(const QString& control);

    // Grabs the window into <build>/test-artefacts/<folder>/<name>.png; the path.
    QString GrabArtefact(const QString& folder, const QString& name);

    QString Results() const { return PathIn(QStringLiteral("Results")); }

    std::unique_ptr<MissionForm> m_window;
};

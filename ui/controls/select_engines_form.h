#pragma once

#include <QDialog>

class EngineList;
class QLabel;
class QPushButton;

// "Select Engines for Multiple Missions": one engine selection written into
// several Reporter missions. The person picks engines, presses Update, chooses
// the missions and confirms; the dialog stays open for further updates until
// Close. What Update does is MissionEnginesUpdate's.
class SelectEnginesForm : public QDialog {
    Q_OBJECT

public:
    explicit SelectEnginesForm(QWidget* owner = nullptr);
    ~SelectEnginesForm() override;

    // Shows the dialog modally over the owner (the main window's command).
    static void Run(QWidget* owner);

    EngineList* Picker() const { return m_engineList; }
    QPushButton* UpdateButton() const { return m_cmdOK; }
    QPushButton* CloseButton() const { return m_cmdCancel; }

    void done(int result) override;

private:
    void cmdOK_Click();

    QLabel* m_lblInstructions = nullptr;
    EngineList* m_engineList = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_cleanedUp = false;
};

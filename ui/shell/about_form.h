#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// AboutForm: the small borderless box, centred over the main window, that
// names the product, its version and its build. Shown at start-up it is the
// title box and carries the check box "Show Title Box on Startup". Any key,
// the OK button or activating another window of the program closes it.
class AboutForm : public QWidget {
    Q_OBJECT

public:
    // Shows the box over mainWindow (DoShow true; a second request while it is
    // up changes nothing) or closes it (false). Showbutton shows the OK
    // button, AsTitleBox the check box. Closing always writes ReadMeDisplayed
    // "YES" into the settings file. The main window's ShowAboutForm calls it.
    static void ShowAboutForm(QWidget* mainWindow, bool DoShow, bool Showbutton, bool AsTitleBox);
    // The box that is up, nullptr when none.
    static AboutForm* Current();

    // The controls, for tests.
    QCheckBox* ChkTitle() const { return m_chkTitle; }
    QPushButton* OKButton() const { return m_okButton; }
    QLabel* VersionLabel() const { return m_versionLabel; }
    QLabel* BuildLabel() const { return m_buildLabel; }
    QLabel* DealerLabel() const { return m_dealerLabel; }
    QLabel* picLogo() const { return m_picLogo; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AboutForm(QWidget* mainWindow, bool Showbutton, bool AsTitleBox);
    ~AboutForm() override;

    void CloseBox();

    QPointer<QWidget> m_mainWindow;
    QLabel* m_picLogo = nullptr;
    QLabel* m_productNameLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_buildLabel = nullptr;
    QLabel* m_dealerLabel = nullptr;
    QCheckBox* m_chkTitle = nullptr;
    QPushButton* m_okButton = nullptr;
    bool m_wasActive = false;
};

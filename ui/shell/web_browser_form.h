#pragma once

#include "shell/iweb_browser_form.h"
#include "shell/web_browser_navigation.h"
#include "ui/shell/browser_view.h"
#include "ui/shell/child_window.h"

#include <QPointer>
#include <memory>

class QPushButton;

// frmWebBrowser: the built-in browser, an MDI child of the main window in
// which the program shows web pages, mission results and local HTML files.
// Above its page view sit six buttons: Back, Forward, Home, Launch (the page in
// the external browser), Print and View Source. It remembers the window that
// opened it (a mission's results page is captioned with the mission kind),
// follows a META refresh on the page it was asked for, and resolves an
// address with user information before a "www." host in a hidden view first.
// NetscapeDDEModule::OpenURL creates it or finds it again by its instance number.
class WebBrowserForm : public ChildWindow, public IWebBrowserForm {
    Q_OBJECT

public:
    static constexpr qint32 MinWidth = 8200;
    static constexpr qint32 MinHeight = 5760;

    explicit WebBrowserForm(QWidget* parent = nullptr);
    ~WebBrowserForm() override;

    // ---- IWebBrowserForm ----
    QWidget* Window() override { return this; }
    qint32 InstanceID() const override { return m_instanceID; }
    void SetInstanceID(qint32 id) override { m_instanceID = id; }
    QWidget* ParentForm() const override { return m_parentForm; }
    void SetParentForm(QWidget* form) override { m_parentForm = form; }
    bool IsBrowserEmbedded() const override { return m_browser != nullptr; }
    void Navigate(const QString& URL, bool IsResultsPage, bool RefreshIfShown) override;
    QString HelpFile() const override { return m_helpFile; }
    void SetHelpFile(const QString& helpFile) override { m_helpFile = helpFile; }
    qint32 HelpContextID() const override { return m_helpContextID; }
    void SetHelpContextID(qint32 id) override { m_helpContextID = id; }
    void Show() override;
    void SetFocus() override;
    void Maximize() override;
    void Unload() override;

    // ---- ChildWindow ----
    bool IsWebBrowser() const override { return true; }
    void ShowHelp() override;

    // What tests look at.
    const WebBrowserNavigation& Navigation() const { return m_nav; }
    BrowserView* Browser() const { return m_browser.get(); }
    BrowserView* HiddenBrowser() const { return m_hiddenBrowser.get(); }

    // The caption prefix of a results page opened by the window ("" for a window of another kind).
    static QString ResultsPrefix(const QWidget* opener);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutBrowser();
    void BrowserCompleted(const BrowserView::Page& page);
    // The keyboard focus to the page shown.
    void FocusPage();
    void HiddenCompleted(const BrowserView::Page& page);
    void cmdBack_Click();
    void cmdForward_Click();
    void cmdNavigateHome_Click();
    void cmdLaunch_Click();
    void cmdPrint_Click();
    void cmdEditSource_Click();
    void OpenInEditor(const QString& editor, const QString& file);
    QPushButton* AddButton(const char* name, const QString& toolTip, int left, bool enabled);

    WebBrowserNavigation m_nav;
    std::unique_ptr<BrowserView> m_browser;
    std::unique_ptr<BrowserView> m_hiddenBrowser;
    QPointer<QWidget> m_parentForm;
    qint32 m_instanceID = 0;
    QString m_helpFile;
    qint32 m_helpContextID = 0;
    QPushButton* m_cmdBack = nullptr;
    QPushButton* m_cmdForward = nullptr;
    QPushButton* m_cmdNavigateHome = nullptr;
};

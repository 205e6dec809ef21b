#pragma once

#include <QString>

// What the submission list's procedures need of the Submitter window: its
// submission list (a check-box list of three columns, rows from 1, kept in the
// order of SubmissionList::CompareString and holding one row per compare
// text), the boxes and buttons around it and the window's own members. The
// window implements it over its list control.
class ISubmissionListView {
public:
    virtual ~ISubmissionListView() = default;

    // ---- the list ----
    virtual qint32 Count() const = 0;
    // Adds the row at its sorted place (position 0) or at a position; when a
    // row of the same compare text exists nothing is added, that row is
    // checked with selectIfExists, and the answer is False.
    virtual bool AddItem(bool selectIfExists, qint32 position, const QString& page, const QString& engine) = 0;
    // The index of the row the last AddItem added.
    virtual qint32 NewIndex() const = 0;
    virtual QString Item(qint32 index, qint32 column) const = 0;
    virtual void SetItem(qint32 index, qint32 column, const QString& text) = 0;
    virtual qint32 ItemData(qint32 index) const = 0;
    virtual void SetItemData(qint32 index, qint32 data) = 0;
    virtual bool Selected(qint32 index) const = 0;
    virtual void SetSelected(qint32 index, bool selected) = 0;
    // A recommended row: no visible check box, caption colours on 3-D light.
    virtual void SetRecommendedLook(qint32 index) = 0;
    virtual void RemoveItem(qint32 index) = 0;
    virtual void Clear() = 0;
    virtual qint32 CurrentIndex() const = 0;
    virtual void SetCurrentIndex(qint32 index) = 0;
    virtual bool EnableRedraw() const = 0;
    virtual void SetEnableRedraw(bool redraw) = 0;
    virtual void SelectAll() = 0;
    virtual void UnselectAll() = 0;

    // ---- controls around the list ----
    // Select Multiple, Select All, Deselect All and Remove All.
    virtual void EnableListButtons(bool /*enabled*/) {}
    // The "Updating list : Please wait..." label laid over the hidden list.
    virtual void ShowUpdatingLabel(bool /*shown*/) {}
    virtual void SetBusyPointer(bool /*busy*/) {}
    // The page box (txtPageName).
    virtual QString PageBoxText() const { return {}; }
    // Opens the list's pop-up menu at the pointer, its log-in item enabled or not.
    virtual void ShowSubmitListMenu(bool /*logInEnabled*/) {}
    virtual void Beep() {}
    // Shows the tab of the domain box and puts the focus there.
    virtual void ShowDomainTab() {}
    // The import window over this window: the chosen URLs separated by NUL, "" when cancelled.
    virtual QString ImportURLs(const QString& /*domainText*/) { return {}; }

    // ---- the window's members ----
    // The domain box's text as it stands.
    virtual QString DomainText() const = 0;
    // The domain as the window last took it over (without "http://").
    virtual QString MissionDomain() const = 0;
    // "Re-submit recommended URLs from URL Verification Report." is ticked.
    virtual bool ResubmitRecommended() const { return false; }
    virtual bool NoWarnMultiDomains() const { return false; }
    virtual void SetNoWarnMultiDomains(bool /*value*/) {}
    virtual void SetModified(bool modified) = 0;
    // Offers a page's full URL to the guided-submission URL box.
    virtual void AddGuidedURL(const QString& /*url*/, bool /*force*/) {}
    // Rebuilds the guided URL box from the pages still listed.
    virtual void RefreshGuidedURLs() {}
    // The run's log-in check of an engine before rows are added for it.
    virtual bool EnsureEngineLogIn(const QString& /*engine*/) { return true; }
};

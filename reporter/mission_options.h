#pragma once

#include <QString>

class MissionElements;
class MissionFormModel;

// The option switches of the Reporter mission window: which controls enable
// with which box or option, the questions and warnings some of them ask, the
// automatic title, and the responsible-search default. One object per window,
// over its model; the window (or a host without one) calls the handler named
// after the control and event, or OnElementChanged for every change of an
// element's value, which runs the click handler a check box has.
class MissionOptions {
public:
    explicit MissionOptions(MissionFormModel& form) : m_form(form) {}

    // Runs the handler of the element whose value changed (a check box's click,
    // an option's click, a text's change), as the window's controls do.
    void OnElementChanged(const QString& name);

    // ---- check boxes with more than a mark
    void chkEmailConcise_Click();
    // Asks 9102 (buttons 9648, 9649, 9650) while the window is shown and the
    // run is not unattended; the third answer unticks chkVisStats.
    void chkRemoveNonRankingKeywords_Click();
    void chkSlowSearch_Click();
    void chkUploadReports_Click();
    // The controls that follow a switch without being part of the record
    // (Send Now and the labels of the e-mail frame, the upload frame, the
    // delay boxes and their options), as the switches of the mission just
    // loaded set them; a load runs no click handler.
    void ShowSwitchStates();
    void chkExportToVistaledger_Click();
    void chkIncludeTallyhawkData_Click();
    // The custom delays are remembered while "Use default setting" shows the
    // settings file's, and come back with "Use custom setting".
    void optUseDefaultorCustomSlowSearch_Click(int index);
    // "Since last export on:" without a last export date: with the export on,
    // message 9695 and "Today"; with it off, no range option is chosen.
    void optExport3_Click();

    // ---- the title and the domain
    void MissionNameText_Change();
    // An empty title follows the domain: text 8782 with the domain.
    void MissionNameText_GotFocus();
    // An automatic title (or none) follows a changed domain; a title of the
    // user's own stays.
    void cmbDomainName_LostFocus();

    // ---- engines and numbers
    // For a new mission whose responsible-search box the user has not
    // clicked: ticked exactly when more engines are picked than MinSlowSearch
    // (when that is 0 or more).
    void EngineList1_EngineSelected();
    // Warning 9865 when more than 500 matches are to be scanned. True when shown.
    bool MatchesText_LostFocus();
    // More than 8 simultaneous downloads (outside unattended runs): the warning's answer
    // becomes the window's request to re-enter the value. True when the value is to be
    // re-entered (the window shows the box again).
    bool SimulText_LostFocus();

    // ---- the results folder
    // Every key typed into ResultsDirText (and the folder button) makes the
    // folder the user's: SetResultsDefault proposes none from then on.
    void ResultsDirText_KeyPress() { m_bResultsDirChosen = true; }
    bool ResultsDirChosen() const { return m_bResultsDirChosen; }
    // SetResultsDefault for this window (before every tab change, when the
    // title box loses the focus).
    void SetResultsDefault();
    void MissionNameText_LostFocus() { SetResultsDefault(); }

    bool SlowSearchSetByHand() const { return m_bSlowSearchSetByHand; }
    bool HideVisibilityPercent() const { return m_bHideVisibilityPercent; }

private:
    void Enable(const char* name, bool enabled);
    void ShowEmailCommands();
    void ShowUploadControls();
    void SetCheckIfDiffers(const char* name, qint32 value);

    MissionFormModel& m_form;
    bool m_bSlowSearchSetByHand = false;
    bool m_bSettingSlowSearch = false;
    bool m_bHideVisibilityPercent = false;
    bool m_bResultsDirChosen = false;
    bool m_inUpload = false;
    bool m_inVistaledger = false;
    bool m_inTallyhawk = false;
    QString m_sTitleDomain;
    int m_lastDelayOption = 0;
    qint16 m_customMin = 0;
    qint16 m_customMax = 0;
};

namespace MissionModule {

// The check of a mission window's domain box (text changed in place): empty
// (12808), a comma where one domain is allowed (4808), "http://" and a
// trailing "/" removed, each entry: empty (12809 for an empty box, else
// 12810), a page name asked about (12811, or 12812) when checkPageName, not a
// URL (ValidateURL). On success the domain is written to [Application]
// LastDomain and returned; on failure *cancel is set, tab nTab shown and the
// box focused (no messages unattended). The result of a failure is "" for
// steps 1 and 2, else the box's text.
QString CheckDomainName(MissionFormModel& form, bool& cancel, bool checkPageName, bool allowMultiple,
                        bool explainPageName, int nTab);
// The same over a domain text, for windows of other missions: the failure's
// tab and focus are the caller's.
QString CheckDomainText(QString& domainText, bool& cancel, bool checkPageName, bool allowMultiple,
                        bool explainPageName);

// The engine count above which a new mission switches responsible searching
// on (MINENGINESFORSLOWSEARCH of the engine definitions, read once per run);
// -1: never.
qint32 CachedMinSlowSearch();
// Forgets the cached value (tests, reloaded engine definitions).
void ResetMinSlowSearch();

} // namespace MissionModule

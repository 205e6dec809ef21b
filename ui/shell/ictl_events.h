#pragma once

#include <QString>
#include <QtGlobal>

// What the hosted tag and link components ask of the main window while they
// work. Only the main window implements it; the components' host windows hand
// it to them.
class ICtlEvents {
public:
    virtual ~ICtlEvents() = default;
    // The status line with a gauge (value of max; max 0 or less hides it).
    virtual void ICtlEvents_SetStatus(const QString& StatusMessage, double GaugeValue, double GaugeMax) = 0;
    virtual void ICtlEvents_ClearStatus() = 0;
    // Minimises the whole application window.
    virtual void ICtlEvents_Minimize() = 0;
    // Accepted and ignored: the application goes on running.
    virtual void ICtlEvents_Shutdown() = 0;
    // Shows the address; bSucceeded tells whether it was shown.
    virtual void ICtlEvents_OpenURL(const QString& URL, bool openNew, bool ActivateWindow, bool& bSucceeded) = 0;
    // A help topic of the named help file; the main window's help file is kept.
    virtual void ICtlEvents_ShowHelpID2(qint32 HelpID, const QString& sHelpFileName) = 0;
    // A help topic of the main window's help file.
    virtual void ICtlEvents_ShowHelpID(qint32 HelpID) = 0;
    virtual void ICtlEvents_ShowHelpContents2(const QString& sHelpFileName) = 0;
    virtual void ICtlEvents_ShowHelpContents() = 0;
    // Accepted and ignored: no results window opens.
    virtual void ICtlEvents_ShowResults(const QString& sPath) = 0;
};

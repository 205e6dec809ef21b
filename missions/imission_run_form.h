#pragma once

#include "engines/engine_class.h"
#include "missions/imission_report_form.h"

#include <QList>
#include <QString>
#include <QStringList>

class CProgress;

// One line of a list box of the download control: its text and its item data
// (for a search, the search's numeric identifier).
struct DownloadListLine {
    QString Text;
    qint32 ItemData = 0;
};

// What the report driver reads of the Reporter mission window beyond what the
// report writers read (IMissionReportForm): the run's searches, its progress,
// its keyword count and which searches the download control completed. The
// window implements it; the defaults are those of a window without a run.
class IMissionRunForm : public IMissionReportForm {
public:
    // The run's searches (MasterSearchList); nullptr when none is set.
    virtual EngineCollection* MasterSearchList() { return nullptr; }
    // The run's progress (m_Progress); nullptr when the window shows none.
    virtual CProgress* m_Progress() { return nullptr; }
    // The number of keywords of the mission (m_nNumKeywords).
    virtual qint32 m_nNumKeywords() const { return 0; }
    // The IDString of every request that the window's download control
    // (Download1) lists among its completed requests.
    virtual QStringList SuccessfulSearches() const { return {}; }
    // The lines of the download control's list of finished searches
    // (Download1.ProgressListBox) and of failed ones (FailedListBox), first to last.
    virtual QList<DownloadListLine> ProgressListBox() const { return {}; }
    virtual QList<DownloadListLine> FailedListBox() const { return {}; }
};

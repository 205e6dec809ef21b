#pragma once

#include <QString>

class EngineClass;
class IEngineList;

// What the building of a Reporter run's jobs reads of the Reporter mission
// window and calls on it. The window implements it; the defaults are the
// window's initial values.
class IMissionForm {
public:
    virtual ~IMissionForm() = default;

    // The mission's index in the program-wide mission array.
    virtual qint16 MissionIndex() const = 0;
    // The engine picker (EngineList1).
    virtual IEngineList& EngineList1() = 0;

    // Option fields, as text: listings to check per search, retries, seconds to
    // wait before a retry, time-out in seconds and simultaneous searches.
    virtual QString MatchesText() const { return QStringLiteral("30"); }
    virtual QString RetriesText() const { return QStringLiteral("3"); }
    virtual QString RetryWaitText() const { return QStringLiteral("15"); }
    virtual QString TimeoutText() const { return QStringLiteral("50"); }
    virtual QString SimultaneousText() const { return QStringLiteral("8"); }

    // Keyword basket: non-zero when keyword searches are wanted.
    virtual qint32 ReporterKeywordsChecked() const { return 1; }
    // "Search for these &URLs" (1 = checked).
    virtual qint32 SearchURLCheck() const { return 0; }
    // "Report whether ANY page on my site is indexed." (1 = checked).
    virtual qint32 SearchAnyPageCheck() const { return 0; }

    // The Start/Stop button's Enabled state.
    virtual void SetStartStopEnabled(bool enabled) { (void)enabled; }
    // The caption of the last-run label.
    virtual void SetLastRunCaption(const QString& caption) { (void)caption; }
    // Brings the menus and buttons in line with the run state.
    virtual void UpdateMenus() {}
    // Shows the run's status text with its progress gauge.
    virtual void UpdateStatus(const QString& sMsg) { (void)sMsg; }

    // The results file of the job, without extension (empty when the results
    // folder cannot be made). The default names it by the common naming rule.
    virtual QString GetLocalFilename(const EngineClass& job);
};

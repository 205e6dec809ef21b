#pragma once

#include "integrations/export_vistaledgers_data_now.h"
#include "integrations/vistaledger.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class IExportStatusSink;

// The reporting-database export of one Reporter mission, without a window: it
// reads the mission's history days, works out the days asked for, exports them
// unit by unit (types 1 and 2 a unit a day, type 3 one unit for the range),
// fetches each day's analytics data for type 2, and tells every step to the
// status sink. Only a run that came to its end stores the advanced last-export
// dates into the mission; a unit that fails ends the run ("Export cancelled.").
// The export window drives it; after a Reporter run it runs on its own.
class VistaledgersExportRun {
public:
    enum class Range { Today, SinceLastExport, AllDates, CustomRange, None };

    VistaledgersExportRun(VistaledgersExportInputs& inputs, IExportStatusSink& status);

    // The window's choices: the range option and the custom range's two texts.
    void SetRange(Range range, const QString& fromText = {}, const QString& toText = {});
    Range ChosenRange() const { return m_range; }

    void ExportNow(bool bAutoRun);
    // Refreshes from the inputs and the history: the last-export text, the
    // connection's status line, the history days.
    void updateForm();
    bool getMissionHistoryDates();
    QDateTime getMissionStartDate() const;
    // The custom range's dates; false (after the warning) when one is no date.
    bool performDateValidation();
    // Cancel: the run stops before its next day.
    void Cancel();
    bool CancelPending() const { return m_bCancelExport; }
    bool Running() const { return m_running; }

    // The last-export date of the export type as shown ("Never" for none).
    QString LastExportText() const;
    // The built-in report choices: template and report identifier of a choice.
    static void ReportOfChoice(const QString& choice, QString* templateName, QString* report);
    // The text of an analytics result code (a status line always); true for the
    // codes that end the run, which are also shown in a box or the scheduler log.
    bool CheckInvalidReportNameError(qint16 iRetCode);
    static bool validateRDEParameters(const QDate& dStartDate, const QDate& dEndDate, const QString& sAccount,
                                      const QString& sServer, const QString& sPort, const QString& sUser,
                                      const QString& sPass, const QString& sProfile, const QString& sProfileName,
                                      const QString& sTemplate, const QString& sTemplateName);
    // The days of the history, each with the run time of its last record.
    const std::map<QDate, QDateTime>& HistoryDays() const { return m_historyDays; }
    // The mission's days whose analytics import ended incomplete.
    QString PartialImportDates() const;

    // The window's hooks: lock or unlock its settings for a run, show the
    // last-export text, focus a faulty date box (0 from, 1 to); and the custom
    // range's boxes as rewritten after a valid check.
    std::function<void(bool)> PanelDisableAll;
    std::function<void(const QString&)> ShowLastExport;
    std::function<void(int)> FocusDateBox;
    std::function<void(const QString&, const QString&)> ShowCustomRange;

private:
    void Status(const QString& text);
    bool exportSCVistaledgers(const QDate& dStartDate, const QDate& dEndDate, const QDateTime& dRuntime,
                              bool Serpcompass_As_External, bool Tallyhawk_As_External, bool bAutoRun);
    void setLastExportPrimaryDate(const QDate& day);
    void setLastExportSecondaryDate(const QDate& day);
    QString& PartialDates();
    QString MissionGuid() const;
    QString MissionName() const;
    // Runs the steps; false when the run ended before its completion.
    bool Run(bool bAutoRun);

    VistaledgersExportInputs& m_inputs;
    IExportStatusSink& m_status;
    Range m_range = Range::SinceLastExport;
    QString m_fromText;
    QString m_toText;
    QDate m_dFromDate;
    QDate m_dToDate;
    bool m_bCancelExport = false;
    bool m_running = false;
    bool m_refreshing = false;
    bool m_readingHistory = false;
    std::map<QDate, QDateTime> m_historyDays;
    // Where each day's records lie in the history file, noted by the same pass,
    // and the file's size and time then: a unit reads its days' records alone
    // while the file is as it was.
    std::map<QDate, QList<CVistaledger::HistoryRange>> m_dayRanges;
    qint64 m_indexedSize = -1;
    QDateTime m_indexedTime;
    // Used when the mission is not in the table of missions.
    QString m_partialDates;
};

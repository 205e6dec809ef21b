/*
 * Carries out an export of a mission's ranking history, by hand or as part of an automatic run.
 * ExportNow re-reads the history and settles the range of days, Run turns the range into a list of
 * days and works through it by export type, and exportSCVistaledgers writes one unit through
 * CVistaledger. The index made from the history file decides which days have data and where their
 * records lie. A cancel or a failure is a shared flag that Run looks at between steps. Last-export
 * dates and partly imported days are the state that outlives a run.
 */
#include "integrations/vistaledgers_export_run.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "integrations/analytics_export.h"
#include "integrations/export_locale.h"
#include "integrations/export_status_log.h"
#include "integrations/export_status_sink.h"
#include "integrations/rde_data_import.h"
#include "integrations/vistaledger.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "services/mission_data.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kCancelled = QStringLiteral("Export cancelled.");

QDateTime Now()
{
    return Clock::Instance().Now();
}

QDate Today()
{
    return Now().date();
}

// A stored last-export date as the window shows it: the short date, or "Never".
QString ShownDate(const QString& stored)
{
    const QString shown = ExportStatusLog::DisplayText(stored);
    const QDate day = ExportStatusLog::DayOf(stored);
    // Text that is "Never", or from which no day can be read, is shown just as DisplayText gives
    // it; the rest is rewritten as a short date.
    return shown == QLatin1String("Never") || !day.isValid() ? shown : ExportLocale::ShortDate(day);
}

// Holds a flag up for the length of a scope, so that every early return lowers it again. It sets
// false at the end and not the earlier value, so callers test the flag before they make one.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

} // namespace

VistaledgersExportRun::VistaledgersExportRun(VistaledgersExportInputs& inputs, IExportStatusSink& status)
    : m_inputs(inputs), m_status(status)
{
}

void VistaledgersExportRun::SetRange(Range range, const QString& fromText, const QString& toText)
{
    m_range = range;
    m_fromText = fromText;
    m_toText = toText;
}

void VistaledgersExportRun::Status(const QString& text)
{
    m_status.setStatusBar(text, true);
}

// Gives the text itself and not a copy: the mission table's own entry when the index is in range,
// else this object's. Changes made through the reference therefore stay. Callers fetch it afresh
// instead of keeping it across an import.
QString& VistaledgersExportRun::PartialDates()
{
    MissionTable& missions = GlobalModule::Missions();
    if (m_inputs.MissionIndex >= 0 && m_inputs.MissionIndex < missions.size())
        return missions[m_inputs.MissionIndex].sPartialImportDates;
    return m_partialDates;
}

QString VistaledgersExportRun::PartialImportDates() const
{
    // The lookup is not const because it hands out a writable reference; only a copy leaves here.
    return const_cast<VistaledgersExportRun*>(this)->PartialDates();
}

QString VistaledgersExportRun::MissionGuid() const
{
    return m_inputs.ParentForm ? m_inputs.ParentForm->MissionGuid() : QString();
}

QString VistaledgersExportRun::MissionName() const
{
    return m_inputs.ParentForm ? m_inputs.ParentForm->MissionName() : QString();
}

QString VistaledgersExportRun::LastExportText() const
{
    return ShownDate(m_inputs.bExportType == 1 || m_inputs.bExportType == 2 ? m_inputs.sLastExportOnPrimary
                                                                            : m_inputs.sLastExportOnSecondary);
}

void VistaledgersExportRun::updateForm()
{
    // A refresh asked for while one is under way, for instance from the ShowLastExport callback,
    // returns at once.
    if (m_refreshing)
        return;
    const Flag refreshing(m_refreshing);
    if (ShowLastExport)
        ShowLastExport(LastExportText());
    bool ok = false;
    // The left side of || runs first, so ok is already set when it is read. "abc", "0" and "-3"
    // all become "20"; "15" stays.
    if (m_inputs.sMaxNumberOfEntriesToDownLoad.trimmed().toDouble(&ok) <= 0 || !ok)
        m_inputs.sMaxNumberOfEntriesToDownLoad = QStringLiteral("20");
    if (m_inputs.bExportType == 2)
        Status(QStringLiteral("Tallyhawk Report Connection: ") + m_inputs.sTallyhawkServerConnection);
    // getMissionHistoryDates empties the map only after it has found records. Without this line a
    // history file that is gone would leave the days of the earlier read, and ExportNow would take
    // them for exportable ones.
    m_historyDays.clear();
    getMissionHistoryDates();
    if (!m_historyDays.empty()) {
        QDateTime earliest = m_historyDays.begin()->second;
        QDateTime latest = earliest;
        for (const auto& [day, last] : m_historyDays) {
            earliest = qMin(earliest, last);
            latest = qMax(latest, last);
        }
        Status(QStringLiteral("Available mission dates: ") + ExportLocale::ShortDate(earliest.date())
               + QStringLiteral(" - ") + ExportLocale::ShortDate(latest.date()));
    }
    m_bCancelExport = false;
}

// Reads the whole history once and notes for each day its run time and the runs of neighbouring
// records that belong to it. Records of Monday, Monday, Tuesday, Monday at positions p0 to p3 give
// Monday the runs {p0, 2} and {p3, 1}, and Tuesday {p2, 1}. False means that nothing was read and
// the index is as it was.
bool VistaledgersExportRun::getMissionHistoryDates()
{
    if (m_readingHistory)
        return false;
    const Flag reading(m_readingHistory);
    if (!QFileInfo(m_inputs.sHistoryFileName).isFile())
        return false;
    CReportsDataFile history;
    if (!history.OpenDataFile(m_inputs.sHistoryFileName))
        return false;
    const qint32 count = history.ResultCount();
    if (count == 0) {
        history.CloseDataFile();
        return false;
    }
    m_historyDays.clear();
    m_dayRanges.clear();
    const QFileInfo info(m_inputs.sHistoryFileName);
    // Size and time are noted before the records are read, so a file that changes during the pass
    // no longer matches them. exportSCVistaledgers compares both before it relies on the
    // positions.
    m_indexedSize = info.size();
    m_indexedTime = info.lastModified();
    CReportsResult record;
    QDate previous;
    for (qint32 i = 0; i < count; ++i) {
        // Taken before the read, since GetNextResult moves on to the following record.
        const qint64 position = history.NextReadPosition();
        if (!history.GetNextResult(record))
            break;
        const QDateTime when = OleDate::ToDateTime(record.RunDate());
        const QDate day = when.date();
        // A later record of the same day replaces the earlier one, so the day keeps the time of
        // its last record in file order. Run hands that time on as the run time of the unit.
        m_historyDays[day] = when;
        QList<CVistaledger::HistoryRange>& ranges = m_dayRanges[day];
        // The previous day starts out invalid, and two invalid dates compare equal. Without the
        // isEmpty test a first record with an invalid date would ask for the last run of an empty
        // list.
        if (day == previous && !ranges.isEmpty())
            ++ranges.last().count;
        else
            ranges.append({position, 1});
        previous = day;
    }
    history.CloseDataFile();
    return true;
}

// The day of the first record in file order, which is where "all dates" begins. With no history to
// read it is the present time, so the range shrinks to today.
QDateTime VistaledgersExportRun::getMissionStartDate() const
{
    CReportsDataFile history;
    if (QFileInfo(m_inputs.sHistoryFileName).isFile() && history.OpenDataFile(m_inputs.sHistoryFileName)) {
        CReportsResult record;
        const bool any = history.ResultCount() > 0 && history.GetNextResult(record);
        history.CloseDataFile();
        if (any)
            return OleDate::ToDateTime(record.RunDate());
    }
    return Now();
}

// Checks From and then To, and stops at the first that cannot be read, putting the focus on its
// box (0 or 1). The order of the two days is not checked here; Run copes with a From that lies
// after To.
bool VistaledgersExportRun::performDateValidation()
{
    const QDate from = ExportLocale::ParseDay(m_fromText);
    if (!from.isValid()) {
        Prompt::Message(CommonModule::GetLocalizedString(3607, QStringLiteral("You have entered an invalid From Date.  "
                                                                              "Please enter the date in the format "
                                                                              "mm/dd/yyyy.")),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(11527, QStringLiteral("Invalid From Date")));
        if (FocusDateBox)
            FocusDateBox(0);
        return false;
    }
    m_dFromDate = from;
    const QDate to = ExportLocale::ParseDay(m_toText);
    if (!to.isValid()) {
        Prompt::Message(CommonModule::GetLocalizedString(3608, QStringLiteral("You have entered an invalid To Date.  "
                                                                              "Please enter the date in the format "
                                                                              "mm/dd/yyyy.")),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(11529, QStringLiteral("Invalid To Date")));
        if (FocusDateBox)
            FocusDateBox(1);
        return false;
    }
    m_dToDate = to;
    // Rewritten only when both days are good, so a rejected entry stays in its box as it was
    // typed.
    m_fromText = ExportLocale::ShortDate(from);
    m_toText = ExportLocale::ShortDate(to);
    if (ShowCustomRange)
        ShowCustomRange(m_fromText, m_toText);
    return true;
}

// Raises the flag and nothing more: a unit being written or loaded runs to its end, and Run sees
// the flag before the next day or the next import attempt. A second call changes nothing.
void VistaledgersExportRun::Cancel()
{
    if (m_bCancelExport)
        return;
    m_bCancelExport = true;
    Status(QStringLiteral("Cancelling export...."));
}

// Turns the chosen report into the template and report id for the import. An unlisted choice is
// passed on as typed with the template "Default"; an empty one gives an empty report.
void VistaledgersExportRun::ReportOfChoice(const QString& choice, QString* templateName, QString* report)
{
    const QString key = choice.trimmed().toLower();
    // These names are compared with the choice in lower case, so an entry with a capital letter
    // would never match.
    static const std::pair<const char*, const char*> builtIn[] = {
        {"most recent searches by entry page (all)", "dynamictablesLFiAxOpKFS5"},
        {"most recent paid searches by entry page", "dynamictablesZhcihjtLKS5"},
        {"most recent organic searches by entry page", "dynamictablesjYBos35LKS5"},
    };
    *templateName = QStringLiteral("Default");
    *report = key.isEmpty() ? QString() : choice;
    for (const auto& [name, id] : builtIn) {
        if (key == QLatin1String(name)) {
            *templateName = QStringLiteral("_internal_sco.wct");
            *report = QLatin1String(id);
        }
    }
}

// True only for the codes that must end the export: 100, 126 and 117. Code 119, a date without
// report data, is just shown, and the export goes on to the next day. Other codes, 0 included,
// send an empty status text.
bool VistaledgersExportRun::CheckInvalidReportNameError(qint16 iRetCode)
{
    QString text;
    bool cancels = false;
    if (iRetCode == 100 || iRetCode == 126) {
        text = QStringLiteral("An invalid Tallyhawk Report Parameter was selected.");
        cancels = true;
    } else if (iRetCode == 117) {
        text = QStringLiteral("An Invalid Tallyhawk profile was selected.");
        cancels = true;
    } else if (iRetCode == 119) {
        text = QStringLiteral("Tallyhawk Profile does not have any report data for the requested date.");
    }
    Status(text);
    if (cancels) {
        // An unattended run has nobody to answer a message box, so the text goes to the mission's
        // log.
        if (GlobalModule::UnattendedRun())
            GlobalModule::UpdateLog(GlobalModule::CurrentMissionFile(), text, QStringLiteral("Vistaledgers Export Error"));
        else
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Vistaledgers Export Error"));
    }
    return cancels;
}

// An account name alone is enough to reach the server; without one, both server and port are
// needed. The other texts must hold more than blanks and both days must be valid. An account with
// no port passes, a server with no port and no account does not.
bool VistaledgersExportRun::validateRDEParameters(const QDate& dStartDate, const QDate& dEndDate,
                                                  const QString& sAccount, const QString& sServer,
                                                  const QString& sPort, const QString& sUser, const QString& sPass,
                                                  const QString& sProfile, const QString& sProfileName,
                                                  const QString& sTemplate, const QString& sTemplateName)
{
    if (sAccount.trimmed().isEmpty() && sServer.trimmed().isEmpty())
        return false;
    if (sAccount.trimmed().isEmpty() && sPort.trimmed().isEmpty())
        return false;
    for (const QString* value : {&sUser, &sPass, &sProfile, &sProfileName, &sTemplate, &sTemplateName}) {
        if (value->trimmed().isEmpty())
            return false;
    }
    return dStartDate.isValid() && dEndDate.isValid();
}

// Kept in the inputs as soon as a day succeeds, so an export stopped on its third day still has
// the first two noted there.
void VistaledgersExportRun::setLastExportPrimaryDate(const QDate& day)
{
    m_inputs.sLastExportOnPrimary = ExportStatusLog::AdvanceDate(m_inputs.sLastExportOnPrimary, day);
    if (ShowLastExport)
        ShowLastExport(ShownDate(m_inputs.sLastExportOnPrimary));
}

void VistaledgersExportRun::setLastExportSecondaryDate(const QDate& day)
{
    m_inputs.sLastExportOnSecondary = ExportStatusLog::AdvanceDate(m_inputs.sLastExportOnSecondary, day);
    if (ShowLastExport)
        ShowLastExport(ShownDate(m_inputs.sLastExportOnSecondary));
}

// Writes one unit for the span of days. As external data it ends as a search-data file with its
// join files, with no loader run; otherwise ExportAllDB writes the exchange files and has them
// loaded. False makes Run stop the whole export.
bool VistaledgersExportRun::exportSCVistaledgers(const QDate& dStartDate, const QDate& dEndDate,
                                                 const QDateTime& dRuntime, bool Serpcompass_As_External,
                                                 bool Tallyhawk_As_External, bool bAutoRun)
{
    TraceScope trace(QStringLiteral("frmExportVistaledgersDataNow"), QStringLiteral("exportSCVistaledgers"));
    // Written back to the inputs because the Tallyhawk import, which comes later, takes its folder
    // from there and must get the same one.
    m_inputs.sExportLocation = m_inputs.sExportLocation.trimmed();
    const QString location = m_inputs.sExportLocation;
    // Either kind of slash counts as an end, so "out" and "out/" both lead to
    // "out/SCSearchData...csv".
    const bool ends = location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\'));
    const QString searchData = location + (ends ? QString() : QStringLiteral("/")) + QStringLiteral("SCSearchData")
                               + MissionGuid() + QStringLiteral(".csv");
    Status(QStringLiteral("Exporting Serpcompass data for: ") + ExportLocale::ShortDate(dStartDate));
    CVistaledger ledger;
    ledger.Init(dStartDate, dEndDate, MissionGuid(), MissionName(), QStringLiteral("Search Rankings"), dRuntime);
    // Comes before the writers below, because it sets the location and makes the exchange folder
    // they write into.
    if (!ledger.SetVistaledgerDataStorePath(location)) {
        const QString path = QStringLiteral("The path \"") + location + QLatin1Char('"');
        if (bAutoRun) {
            if (GlobalModule::UnattendedRun())
                GlobalModule::UpdateLog(GlobalModule::CurrentMissionFile(), path + QStringLiteral(" is read-only or invalid."),
                                        QStringLiteral("Vistaledgers Export Error"));
            else
                Prompt::Message(path + QStringLiteral(" is either read-only or invalid."), PromptButtons::Ok,
                                PromptIcon::Exclamation, QStringLiteral("Vistaledgers Export Error"));
        }
        Status(path + QStringLiteral(" is either read-only or invalid."));
        return false;
    }
    ledger.SetVistaledgerDBManagerPath(AppIdentity::Instance().ProgramDataFolder());
    ledger.SetHistoryFileName(m_inputs.sHistoryFileName);
    const QFileInfo history(m_inputs.sHistoryFileName);
    // The noted positions hold only for the file that was indexed. If its size or time differs, no
    // ranges are set and the writer reads the whole history instead.
    if (history.size() == m_indexedSize && history.lastModified() == m_indexedTime) {
        QList<CVistaledger::HistoryRange> ranges;
        for (auto it = m_dayRanges.lower_bound(dStartDate); it != m_dayRanges.end() && it->first <= dEndDate; ++it)
            ranges << it->second;
        // Runs are gathered day by day, which need not be their order in the file. Monday's runs
        // at 0 and 3 and Tuesday's at 2 come in as 0, 3, 2; sorted, they are read forwards and the
        // records keep the file's order.
        std::sort(ranges.begin(), ranges.end(),
                  [](const CVistaledger::HistoryRange& a, const CVistaledger::HistoryRange& b) {
                      return a.position < b.position;
                  });
        ledger.SetHistoryRanges(ranges);
    }
    if (Tallyhawk_As_External) {
        // The call takes its argument by reference and may change it; the copy keeps the stored
        // connection name as it is.
        QString connection = m_inputs.sTallyhawkServerConnection;
        ledger.WriteExternalDataMetaFile(connection);
    }
    if (Serpcompass_As_External) {
        ledger.WriteEDJoinIniFiles();
        return ledger.WriteDataFileFromMissionHistory(searchData, true);
    }
    // An exported day is a loaded day: a writer or loader that fails fails the unit.
    const bool exported = ledger.ExportAllDB();
    if (!exported && !ledger.LoaderError().isEmpty())
        Status(ledger.LoaderError());
    return exported;
}

void VistaledgersExportRun::ExportNow(bool bAutoRun)
{
    // While the loader is waited for, events still pass, so a second click can arrive here in the
    // middle of an export. It must not touch the shared dates and flags.
    if (m_running)
        return;
    TraceScope trace(QStringLiteral("frmExportVistaledgersDataNow"), QStringLiteral("ExportNow"));
    bool locked = false;
    {
        // The inner block ends before the panel is enabled again, so m_running is already down
        // when the user can start the next export.
        const Flag running(m_running);
        // Also brings the day index up to date with the history file, on which the test below and
        // the whole of Run rest.
        updateForm();
        if (m_historyDays.empty()) {
            if (!bAutoRun)
                Prompt::Message(QStringLiteral("You do not have mission history to export the data."), PromptButtons::Ok,
                                PromptIcon::Information);
        } else {
            bool go = true;
            const QDate today = Today();
            if (bAutoRun) {
                // The range chosen in the window plays no part in an automatic run.
                m_dFromDate = m_dToDate = today;
            } else {
                switch (m_range) {
                case Range::Today:
                case Range::None:
                    m_dFromDate = m_dToDate = today;
                    break;
                case Range::SinceLastExport: {
                    const QDate last = ExportStatusLog::DayOf(m_inputs.bExportType == 3 ? m_inputs.sLastExportOnSecondary
                                                                                        : m_inputs.sLastExportOnPrimary);
                    // The day of the last export is taken again, since more records may have come
                    // in after it: last 3 March and today 5 March gives 3, 4 and 5 March. A day in
                    // 1899, the year in which the zero OLE date falls, counts as no export at all.
                    m_dFromDate = last.isValid() && last.year() != 1899 ? last : getMissionStartDate().date();
                    m_dToDate = today;
                    break;
                }
                case Range::AllDates:
                    m_dFromDate = getMissionStartDate().date();
                    m_dToDate = today;
                    break;
                case Range::CustomRange:
                    go = performDateValidation();
                    break;
                }
            }
            if (go) {
                if (PanelDisableAll && !bAutoRun) {
                    PanelDisableAll(true);
                    locked = true;
                }
                m_bCancelExport = false;
                if (Run(bAutoRun)) {
                    QString& partial = PartialDates();
                    if (!partial.trimmed().isEmpty()) {
                        // Run adds a day as a comma and the date, so the first one added to an
                        // empty list leaves a comma in front. Taking days out can leave commas at
                        // either end too.
                        while (partial.endsWith(QLatin1Char(',')))
                            partial.chop(1);
                        while (partial.startsWith(QLatin1Char(',')))
                            partial.remove(0, 1);
                    }
                    // Reached only when Run returns true, so a cancelled export does not hand its
                    // dates to the parent form.
                    if (m_inputs.ParentForm)
                        m_inputs.ParentForm->SetLastExportDates(m_inputs.sLastExportOnPrimary,
                                                                m_inputs.sLastExportOnSecondary);
                }
            }
        }
        m_bCancelExport = false;
    }
    if (locked)
        PanelDisableAll(false);
}

// Works through the days by export type and returns false when a cancel or a failure stopped it.
// Type 1 loads each day as its own unit, type 2 adds the Tallyhawk import to each day, and type 3
// writes one external file for the whole span.
bool VistaledgersExportRun::Run(bool bAutoRun)
{
    // The days asked for, in order: the range, then the days imported only in part before.
    QList<QDate> days;
    // The isEmpty test lets the first day in even when From lies after To, so the list is never
    // empty: 10 March to 8 March gives 10 March alone.
    for (QDate day = m_dFromDate; day <= m_dToDate || days.isEmpty(); day = day.addDays(1)) {
        days << day;
        if (day >= m_dToDate)
            break;
    }
    // A range of 4 to 5 March with 1 March and 5 March left over gives 4, 5, 1: leftovers come
    // last, and a day already listed is not taken twice. Entries that are no date are passed over.
    for (const QString& item : PartialDates().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QDate day = ExportLocale::ParseDay(item);
        if (day.isValid() && !days.contains(day))
            days << day;
    }
    m_status.ClearStatusBox();
    const auto has = [this](const QDate& day) { return m_historyDays.count(day) > 0; };
    // One day of a day-by-day export: a day without data is passed over; a
    // cancel or a failed export stops the whole export, the status saying so.
    enum class DayExport { Skipped, Exported, Stopped };
    const auto exportDay = [&](const QDate& day, bool withAnalytics) {
        if (m_bCancelExport) {
            Status(kCancelled);
            return DayExport::Stopped;
        }
        // The members now hold this single day and no longer the range; the loops go by the list,
        // which was built beforehand.
        m_dFromDate = m_dToDate = day;
        if (!has(day))
            return DayExport::Skipped;
        // The lookup with at() relies on the has() test above, as it would throw for a day that is
        // not in the index.
        if (!exportSCVistaledgers(day, day, m_historyDays.at(day), false, withAnalytics, bAutoRun)) {
            m_bCancelExport = true;
            Status(kCancelled);
            return DayExport::Stopped;
        }
        setLastExportPrimaryDate(day);
        return DayExport::Exported;
    };

    switch (m_inputs.bExportType) {
    case 1:
        for (const QDate& day : days) {
            if (exportDay(day, false) == DayExport::Stopped)
                return false;
        }
        Status(QStringLiteral("Serpcompass Vistaledgers data export was completed for days that contained data."));
        return true;
    case 2: {
        if (m_inputs.sTallyhawkServerConnection.isEmpty()) {
            Status(kCancelled);
            if (!bAutoRun)
                Prompt::Message(QStringLiteral("You must select a valid Tallyhawk Report Connection."));
            return false;
        }
        QString account, server, port, user, password, profile, profileName, templateName, templateTitle, report,
            reportName;
        if (std::unique_ptr<ITallyhawkConnection> store = AnalyticsExport::NewTallyhawkConnection()) {
            store->SetCurrentConnection(m_inputs.sTallyhawkServerConnection);
            // With no store, or a connection of another kind, the texts stay empty, and
            // validateRDEParameters turns that into the invalid-parameters status.
            if (auto* connection = dynamic_cast<cTallyhawkConnection*>(store.get())) {
                account = connection->TallyhawkAccountName();
                server = connection->TallyhawkServer();
                port = connection->TallyhawkServerPort();
                user = connection->TallyhawkUser();
                password = connection->TallyhawkPassword();
                profile = connection->TallyhawkProfile();
                profileName = connection->TallyhawkProfileName();
                templateName = connection->TallyhawkTemplate();
                templateTitle = connection->TallyhawkTemplateName();
            }
        }
        // Comes after the connection is read because it replaces the connection's template: the
        // report choice decides.
        ReportOfChoice(m_inputs.sTallyhawkCustomReportGuid, &templateName, &report);
        if (!validateRDEParameters(m_dFromDate, m_dToDate, account, server, port, user, password, profile, profileName,
                                   templateName, templateTitle)) {
            Status(QStringLiteral("Invalid Connection Parameters: Export cancelled."));
            return true;
        }
        for (const QDate& day : days) {
            const DayExport exported = exportDay(day, true);
            if (exported == DayExport::Stopped)
                return false;
            if (exported == DayExport::Skipped)
                continue;
            bool partialFlag = false;
            int attempts = 0;
            Status(QStringLiteral("Connecting to Tallyhawk server..."));
            qint16 code = 0;
            // Code 132 marks a day that was imported only in part, and such a day is tried again.
            // The counter is 1 after the first try and the limit is checked afterwards, so there
            // are at most three tries.
            do {
                Status(QStringLiteral("Exporting Tallyhawk data for: ") + ExportLocale::ShortDate(day));
                code = RDE_data_import::ImportFromTallyhawkRDE(day, day, account, server, port, user, password, profile,
                                                               templateName, report, m_inputs.sExportLocation,
                                                               m_inputs.sMaxNumberOfEntriesToDownLoad, partialFlag,
                                                               &m_status);
                ++attempts;
                // The flag ends the tries for this day and makes exportDay stop before the next
                // one.
                if (CheckInvalidReportNameError(code))
                    m_bCancelExport = true;
                QString& partial = PartialDates();
                if (code == 132) {
                    partialFlag = true;
                    // Added at each partial answer, so one day can stand in the list several
                    // times; the next run takes it once.
                    partial += QLatin1Char(',') + ExportLocale::ShortDate(day);
                } else if (!partialFlag && code == 0) {
                    // Takes out every entry of this day. Entries are compared as dates and not as
                    // text, so another way of writing the same day is found as well, and text that
                    // is no date is kept.
                    QStringList kept;
                    for (const QString& item : partial.split(QLatin1Char(',')))
                        if (ExportLocale::ParseDay(item) != day)
                            kept << item;
                    partial = kept.join(QLatin1Char(','));
                    attempts = 0;
                }
            } while (code == 132 && attempts <= 2 && !m_bCancelExport);
        }
        Status(QStringLiteral("Export complete: Tallyhawk data was imported for all requested days that contained "
                              "Serpcompass data."));
        return true;
    }
    case 3: {
        for (const QDate& day : days) {
            if (m_bCancelExport) {
                Status(kCancelled);
                return false;
            }
            // Draws the end of the span to the last listed day that has data: 1 to 5 March with
            // records on 2 and 4 March ends on 4 March.
            if (has(day))
                m_dToDate = day;
        }
        // If none of the days has data, the start of the first day stands in as the run time,
        // since at() would throw.
        const QDateTime runTime = has(m_dToDate) ? m_historyDays.at(m_dToDate) : m_dFromDate.startOfDay();
        if (!exportSCVistaledgers(m_dFromDate, m_dToDate, runTime, true, false, bAutoRun)) {
            m_bCancelExport = true;
            Status(kCancelled);
            return false;
        }
        Status(QStringLiteral("Serpcompass Vistaledgers External data export was completed for days that contained "
                              "data."));
        // Moved on only after the file was written; it goes by the narrowed end and not by the day
        // asked for.
        setLastExportSecondaryDate(m_dToDate);
        return true;
    }
    // Another type writes nothing and counts as finished.
    default:
        return true;
    }
}

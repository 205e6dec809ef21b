#pragma once

#include <QString>
#include <functional>

// What a Reporter run hands to the mission delivery and the deep search (the
// e-mail of the reports, the export to the reporting database, the analysis of
// the top-ranking pages). The mission window answers these; until it has them,
// MissionDeliveryUnavailable stands in: e-mail fails with a clear error,
// nothing is exported and no deep search runs.
class IMissionDelivery {
public:
    virtual ~IMissionDelivery() = default;

    // E-mails the mission's reports by its e-mail settings; with abort true it
    // stops a send in progress. Returns when the e-mail was sent. Raises the
    // mail client's errors (numbers from EmailErrorFirst to EmailErrorLast with
    // their description, EmailCancelled when the user cancelled the send) and
    // EmailDeliveryFailed, naming the file, when the delivery's own work fails
    // (a template or report file it cannot read, a page or archive it cannot
    // write). The report files are those the results folder holds: none found
    // is no error of its own, and an empty or vanished one (or the archive of
    // none) is refused as an attachment with the client's number. Other errors
    // it reports itself while error handling is on. The e-mail step of the run
    // still tells AppError 53 (report files missing) apart for a delivery that
    // raises it.
    virtual void SendEmail(bool abort, QString& workingFolder) = 0;
    // Exports the mission's ranking history to the reporting database and its
    // data file; nothing unless one of the mission's export options is set.
    virtual void cmdExportVistaledger_Click() = 0;
    // The deep search of the mission: downloads and analyses the top-ranking
    // pages the run found; stops early once cancelled() is true. At its end
    // (also an early one) the deep-search mode is off again.
    virtual void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled) = 0;

    static constexpr qint32 EmailErrorFirst = static_cast<qint32>(0x800407D0u);
    static constexpr qint32 EmailCancelled = static_cast<qint32>(0x800407D9u);
    static constexpr qint32 EmailErrorLast = static_cast<qint32>(0x800407DAu);
    // The delivery's own work failed (a template, page or archive it could
    // not read or write); the description names the file.
    static constexpr qint32 EmailDeliveryFailed = static_cast<qint32>(0x800407DBu);
};

// The delivery of a program that has no mail client and no deep search yet.
class MissionDeliveryUnavailable : public IMissionDelivery {
public:
    // Always raises AppError EmailErrorFirst ("no mail client"), so that the
    // e-mail step logs and shows its description.
    void SendEmail(bool abort, QString& workingFolder) override;
    // Exports nothing (noted in the trace log when an export option asks for it).
    void cmdExportVistaledger_Click() override;
    // Runs no deep search: turns the deep-search mode off at once.
    void AnalyzeTopPages(qint16 MissionIndex, const std::function<bool()>& cancelled) override;
};

/*
 * Checks the choices of the import dialog, downloads one keyword report and turns it into lines of
 * text. Import runs in stages: the choices, the stored connection, the address, the download, then
 * the reading of the answer. Each stage that fails shows its message and leaves the outcome as it
 * began, without keywords and with the dialog open. ValidMaximum must accept the maximum before
 * Import converts it to a number.
 */
#include "integrations/kvd_keyword_import.h"

#include "core/status_line.h"
#include "integrations/analytics_request.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

#include <cmath>

bool KvdKeywordImport::ValidMaximum(const QString& maxItems)
{
    bool number = false;
    const double value = maxItems.toDouble(&number);
    // The star is not a number, so it is recognised here, before the limits on length and range.
    if (!number)
        return maxItems == QLatin1String("*");
    if (maxItems.size() > 4 || !std::isfinite(value))
        return false;
    const double whole = std::nearbyint(value);
    // "0.5" rounds to 0 and is refused, "1.5" counts as 2. Four plain digits end at 9999, so the
    // upper bound matters for exponents: "4e4" is 40000 and is refused.
    return whole >= 1 && whole <= 32767;
}

KvdKeywordImport::Outcome KvdKeywordImport::Import(const QString& connectionName, const QString& dateCaption,
                                                   const QString& report, const QString& maxItems)
{
    TraceScope trace(QStringLiteral("frmKVDImport"), QStringLiteral("cmdImport_Click"));
    Outcome outcome;
    const auto refuse = [](const QString& text) { Prompt::Message(text, PromptButtons::Ok); };
    if (connectionName.isEmpty()) {
        refuse(QStringLiteral("Please select a Tallyhawk Report Connection or create a new one"));
        return outcome;
    }
    if (dateCaption.isEmpty()) {
        refuse(QStringLiteral("Please provide a Date Range."));
        return outcome;
    }
    if (report.isEmpty()) {
        refuse(QStringLiteral("Please select a valid report."));
        return outcome;
    }
    if (!ValidMaximum(maxItems)) {
        refuse(QStringLiteral("Please provide a valid number (1-9999) for the 'Max number of keywords' field."));
        return outcome;
    }
    cTallyhawkConnection connections;
    connections.SetCurrentConnection(connectionName);
    if (connections.getCurrentConnectionNumber() == -1) {
        Prompt::Message(QStringLiteral("Connection \"%1\" does not exist. Please enter applicable information to restore "
                                       "this connection.")
                            .arg(connectionName),
                        PromptButtons::Ok, PromptIcon::Exclamation);
        return outcome;
    }
    // A caption from the known list is replaced by its identifier; other text is taken as an
    // identifier the user typed and is sent unchanged.
    QString reportId = report;
    for (const auto& [caption, id] : AnalyticsRequest::Reports()) {
        if (caption == report)
            reportId = id;
    }
    QString macro;
    for (const auto& [caption, value] : AnalyticsRequest::DateRanges()) {
        if (caption == dateCaption)
            macro = value;
    }
    const QString base = AnalyticsRequest::BaseUrl(connections.TallyhawkAccountName(), connections.TallyhawkServer(),
                                                   connections.TallyhawkServerPort());
    if (base.isEmpty()) {
        Prompt::Message(AnalyticsRequest::NoServerText(), PromptButtons::Ok);
        return outcome;
    }
    // Set after the last early return and cleared at the end; a return added in between would
    // leave this text in the status line.
    GlobalModule::SetStatus(QStringLiteral("Downloading keywords from Tallyhawk"));
    QString problem;
    const QString answer = AnalyticsRequest::Fetch(
        base + AnalyticsRequest::KeywordReportQuery(connections.TallyhawkProfile(), reportId, macro,
                                                    connections.TallyhawkUser(), connections.TallyhawkPassword(),
                                                    connections.TallyhawkAccountName(), maxItems),
        &problem);
    // "*" asks for every keyword; a number for at most that many.
    const qint32 most = maxItems == QLatin1String("*") ? -1 : qint32(std::nearbyint(maxItems.toDouble()));
    // An answer that arrived but cannot be used is logged as well as shown; a server that was not
    // reached is just shown.
    if (answer.isEmpty() && !problem.isEmpty()) {
        Prompt::Message(problem, PromptButtons::Ok, PromptIcon::Exclamation);
        AnalyticsRequest::AppendFailureLog(problem);
    } else if (answer.isEmpty()) {
        Prompt::Message(AnalyticsRequest::ConnectionFailureText(), PromptButtons::Ok);
    } else {
        const AnalyticsRequest::Keywords keywords = AnalyticsRequest::ReadKeywords(answer, most);
        // Tested before found, because this message is already written for the user, whereas a
        // server's own message goes through ServerMessageText, which adds a heading and shortens
        // it.
        if (keywords.unreadable) {
            Prompt::Message(keywords.message, PromptButtons::Ok, PromptIcon::Exclamation);
            AnalyticsRequest::AppendFailureLog(keywords.message);
        } else if (!keywords.found) {
            Prompt::Message(AnalyticsRequest::ServerMessageText(keywords.message), PromptButtons::Ok,
                            PromptIcon::Critical, QStringLiteral("Rankwright"));
            // The log gets the server's message in full, not the shortened text of the box.
            AnalyticsRequest::AppendFailureLog(keywords.message);
        } else {
            for (const QString& keyword : keywords.keywords)
                outcome.keywords += keyword + QStringLiteral("\r\n");
            if (outcome.keywords.isEmpty())
                Prompt::Message(QStringLiteral("This report contains no keywords"), PromptButtons::Ok);
            // A report without keywords still counts as read, so the dialog closes after the
            // notice.
            outcome.closes = true;
        }
    }
    GlobalModule::SetStatus(QString());
    return outcome;
}

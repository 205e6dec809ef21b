/*
 * Moves a report connection between the stored list and the editor's entries, and fetches the
 * profiles to choose from. Load fills the entries, LogIn asks the server with them, Check lists
 * what is still lacking, and Save writes them back. Save does not call Check, so the caller has to
 * do that first. The hosted flag picks which set of log-in entries is used throughout; it is not
 * stored itself but follows from whether the stored account is empty.
 */
#include "integrations/kvd_keyword_editor.h"

#include "integrations/analytics_request.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

QString KvdKeywordEditor::HostedExportHost()
{
    return GlobalModule::EngineConfig().Get(QStringLiteral("TallyhawkExportHost"), QString()).toString();
}

bool KvdKeywordEditor::Load(const QString& name, Entries* entries)
{
    cTallyhawkConnection connections;
    connections.SetCurrentConnection(name);
    if (connections.getCurrentConnectionNumber() == -1)
        return false;
    // Filled locally and copied out at the end, so the caller's entries stay untouched when the
    // name is not found.
    Entries e;
    e.account = connections.TallyhawkAccountName();
    e.name = connections.TallyhawkConnectionName();
    e.hosted = !e.account.isEmpty();
    // One stored user and password serve both kinds of connection; they go to the pair of entries
    // that matches the kind, and the other pair stays empty.
    if (e.hosted) {
        e.onDemandUser = connections.TallyhawkUser();
        e.onDemandPassword = connections.TallyhawkPassword();
    } else {
        e.server = connections.TallyhawkServer();
        e.port = connections.TallyhawkServerPort();
        e.user = connections.TallyhawkUser();
        e.password = connections.TallyhawkPassword();
    }
    e.profileName = connections.TallyhawkProfileName();
    e.profileId = connections.TallyhawkProfile();
    *entries = e;
    return true;
}

QList<std::pair<QString, QString>> KvdKeywordEditor::LogIn(const Entries& entries)
{
    TraceScope trace(QStringLiteral("frmKVDKeyword"), QStringLiteral("Connect_Click"));
    // The account alone tells BaseUrl which kind of server is meant, so it is passed empty for an
    // own installation even if the entries still hold one from the other choice.
    const QString base = entries.hosted ? AnalyticsRequest::BaseUrl(entries.account, QString(), QString())
                                        : AnalyticsRequest::BaseUrl(QString(), entries.server, entries.port);
    if (base.isEmpty()) {
        Prompt::Message(AnalyticsRequest::NoServerText(), PromptButtons::Ok);
        return {};
    }
    QString problem;
    const QString answer = AnalyticsRequest::Fetch(
        base + AnalyticsRequest::ProfileListQuery(entries.hosted ? entries.onDemandUser : entries.user,
                                                  entries.hosted ? entries.onDemandPassword : entries.password,
                                                  entries.hosted ? entries.account : QString()),
        &problem);
    if (answer.isEmpty()) {
        // An empty answer has two causes: a filled problem means that something arrived but could
        // not be used, an empty one that the server was not reached.
        Prompt::Message(problem.isEmpty() ? AnalyticsRequest::ConnectionFailureText() : problem, PromptButtons::Ok);
        return {};
    }
    const AnalyticsRequest::Profiles profiles = AnalyticsRequest::ReadProfiles(answer);
    if (!profiles.found || profiles.profiles.isEmpty()) {
        Prompt::Message(AnalyticsRequest::ServerMessageText(profiles.message), PromptButtons::Ok, PromptIcon::Critical,
                        QStringLiteral("Rankwright"));
        return {};
    }
    // Two profiles of one description cannot both be offered: the log-in ends without a list.
    QList<std::pair<QString, QString>> offered;
    // Descriptions are compared exactly, so "Site" and "site" are both offered, while a second
    // "Site" drops the whole list. That case leaves a trace note and shows no message.
    QStringList seen;
    for (const auto& [id, description] : profiles.profiles) {
        if (seen.contains(description)) {
            TraceLog::Instance().Note(QStringLiteral("frmKVDKeyword: two profiles share one description"));
            return {};
        }
        seen.append(description);
        // The pair is turned round: ReadProfiles gives identifier then name, the caller gets
        // description then identifier.
        offered.append({description, id});
    }
    return offered;
}

QStringList KvdKeywordEditor::Check(const Entries& entries)
{
    // Every test runs, so the user sees all that is lacking at once: with nothing entered, a
    // hosted connection gives four messages and an own installation five. An empty password gives
    // none.
    QStringList messages;
    if (entries.hosted && entries.account.isEmpty())
        messages << QStringLiteral("You must provide an Account");
    if (!entries.hosted && entries.server.isEmpty())
        messages << QStringLiteral("You must provide a Server");
    if (!entries.hosted && entries.port.isEmpty())
        messages << QStringLiteral("You must provide a Port");
    if ((entries.hosted ? entries.onDemandUser : entries.user).isEmpty())
        messages << QStringLiteral("You must provide a Username");
    if (entries.name.isEmpty())
        messages << QStringLiteral("You must provide a Name");
    if (entries.profileName.isEmpty())
        messages << QStringLiteral("You must select a Profile");
    return messages;
}

bool KvdKeywordEditor::Save(const QString& editName, const Entries& entries)
{
    cTallyhawkConnection connections;
    // The old connection is looked up by the name it had when editing began, since entries.name
    // may have been changed; an empty editName adds without removing.
    if (!editName.isEmpty()) {
        connections.SetCurrentConnection(editName);
        connections.Delete(connections.getCurrentConnectionNumber());
    }
    using F = cTallyhawkConnection::Field;
    // Load takes a non-empty account as the sign of a hosted connection, so an own installation
    // must be stored with an empty one or it would come back as hosted.
    connections.SetNew(F::Account, entries.hosted ? entries.account : QString());
    // For a hosted connection the host is the configured one at the time of saving; Load does not
    // read the server or port of such a connection back.
    connections.SetNew(F::Server, entries.hosted ? HostedExportHost() : entries.server);
    connections.SetNew(F::Port, entries.hosted ? QStringLiteral("80") : entries.port);
    connections.SetNew(F::User, entries.hosted ? entries.onDemandUser : entries.user);
    connections.SetNew(F::Pass, entries.hosted ? entries.onDemandPassword : entries.password);
    connections.SetNew(F::Name, entries.name);
    connections.SetNew(F::ProfileName, entries.profileName);
    connections.SetNew(F::Profile, entries.profileId);
    // These four are the same for every connection saved here. KvdKeywordImport::Import does not
    // read them; its report comes from its caller.
    connections.SetNew(F::Template, QStringLiteral("_internal_sco.wct"));
    connections.SetNew(F::TemplateName, QStringLiteral("_internal_sco.wct"));
    connections.SetNew(F::Report, QStringLiteral("topsearchkeyphrases"));
    connections.SetNew(F::ReportName, QStringLiteral("topsearchkeyphrases"));
    connections.AddNew();
    return connections.Save();
}

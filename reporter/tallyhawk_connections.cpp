/*
 * Fills the profile box from the connection store and runs the New, Edit and Remove buttons. The
 * handlers and the connection editor share one field, EditConnectionName on the object
 * frmKVDKeyword returns: New and Edit set it before the dialog opens, read it back afterwards and
 * clear it last. A button run that completes refills the whole box through ListTallyhawkConnection
 * instead of patching single entries. An AppError on the way goes to the TraceScope of the running
 * method.
 */
#include "reporter/tallyhawk_connections.h"

#include "integrations/analytics_export.h"
#include "platform/app_error.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

namespace {

const QString kModule = QStringLiteral("MissionForm");

// The connection editor's name for the next showing; nothing without an editor.
void SetEditConnectionName(const QString& name)
{
    if (IKvdKeyword* dialog = AnalyticsExport::frmKVDKeyword())
        dialog->EditConnectionName = name;
}

QString EditConnectionName()
{
    const IKvdKeyword* dialog = AnalyticsExport::frmKVDKeyword();
    return dialog ? dialog->EditConnectionName : QString();
}

void ShowEditor()
{
    if (IKvdKeyword* dialog = AnalyticsExport::frmKVDKeyword())
        dialog->ShowModal();
}

// False, after the refusal, for a blank box text.
bool HasSelection(const ITallyhawkProfileBox& box, const QString& title)
{
    // Only this test trims. The handlers go on with the untrimmed text, because names are matched
    // exactly.
    if (!box.Text().trimmed().isEmpty())
        return true;
    Prompt::Message(QStringLiteral("Please select a valid Tallyhawk Report Connection."), PromptButtons::Ok,
                    PromptIcon::Information, title);
    return false;
}

} // namespace

namespace TallyhawkConnections {

void ListTallyhawkConnection(ITallyhawkProfileBox& box, const QString& name)
{
    TraceScope trace(kModule, QStringLiteral("Sub ListTallyhawkConnection"), {{QStringLiteral("sName"), name}});
    try {
        box.ClearEntries();
        // Position 0 stands when no entry equals name, so the top entry is then selected.
        int chosen = 0;
        const std::unique_ptr<ITallyhawkConnection> connections = AnalyticsExport::NewTallyhawkConnection();
        if (!connections) {
            // One blank entry goes in even without a store, so SelectEntry(0) below has something
            // to select.
            box.AddEntry(QString(), 1);
        } else {
            connections->moveFirst();
            // i is the 1-based number kept as item data, while chosen is 0-based. For stored names
            // A, B, A and the name A, chosen is 0 first and 2 at the end, so the last match wins.
            for (qint32 i = 1; connections->NumberOfConnections() >= i; ++i) {
                const QString entry = connections->getConnectionName();
                box.AddEntry(entry, i);
                if (entry == name)
                    chosen = i - 1;
                connections->moveNext();
            }
        }
        box.SelectEntry(chosen);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void cmdServerNew_Click(ITallyhawkProfileBox& box)
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdServerNew_Click"));
    try {
        // Cleared before the dialog as well as after it, since an AppError in between skips the
        // last clearing and would leave an old name for the next showing.
        SetEditConnectionName(QString());
        ShowEditor();
        ListTallyhawkConnection(box, EditConnectionName());
        SetEditConnectionName(QString());
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void cmdServerEdit_Click(ITallyhawkProfileBox& box)
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdServerEdit_Click"));
    try {
        if (!HasSelection(box, QStringLiteral("Edit Connection")))
            return;
        const QString name = box.Text();
        SetEditConnectionName(name);
        ShowEditor();
        // Without an editor the name stays the one to select.
        ListTallyhawkConnection(box, AnalyticsExport::frmKVDKeyword() ? EditConnectionName() : name);
        SetEditConnectionName(QString());
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void cmdServerRemove_Click(ITallyhawkProfileBox& box)
{
    TraceScope trace(kModule, QStringLiteral("Sub cmdServerRemove_Click"));
    try {
        const std::unique_ptr<ITallyhawkConnection> connections = AnalyticsExport::NewTallyhawkConnection();
        if (!HasSelection(box, QStringLiteral("Delete Connection")))
            return;
        const QString name = box.Text();
        const PromptAnswer answer =
            Prompt::Message(QStringLiteral("Are you sure you want to remove '") + name +
                                QStringLiteral("' Tallyhawk profile connection?"),
                            PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Delete Connection?"));
        if (answer != PromptAnswer::Yes)
            return;
        if (connections) {
            // Delete takes a number, not a name, so the connection is made current first and its
            // number read back from the store.
            connections->SetCurrentConnection(name);
            connections->Delete(connections->getCurrentConnectionNumber());
        }
        ListTallyhawkConnection(box, QString());
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace TallyhawkConnections

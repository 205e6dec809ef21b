#pragma once

#include "integrations/analytics_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QPair>
#include <deque>
#include <optional>
#include <functional>

// Stand-ins of the analytics subsystem's export dialog, connection store and
// connection editor, installed for the lifetime of the object (the program
// then counts as having the export) and taken away at its end.
//
// The export dialog records every run with the inputs it held at that
// moment. The connection store keeps the stored connections' names in
// Stored (the settings section of the real store) with the real store's
// rules. The connection editor plays the person's answers queued in advance.
class RecordingAnalyticsExport {
public:
    RecordingAnalyticsExport();
    ~RecordingAnalyticsExport();
    RecordingAnalyticsExport(const RecordingAnalyticsExport&) = delete;
    RecordingAnalyticsExport& operator=(const RecordingAnalyticsExport&) = delete;

    // ---- the export dialog
    struct ExportRun {
        // "ExportNow(true)", "ExportNow(false)" or "ShowModal".
        QString call;
        VistaledgersExportInputs inputs;
    };
    QList<ExportRun> Runs;
    // What an export writes: given the inputs, the new primary and secondary
    // dates to hand to ParentForm (empty function: the export writes nothing).
    std::function<QPair<QString, QString>(const VistaledgersExportInputs&)> Exported;

    // ---- the connection store
    QStringList Stored;

    // ---- the connection editor
    // Save under the name, or Cancel, at the next showing.
    void QueueSave(const QString& name);
    void QueueCancel();
    // The EditConnectionName the editor found at each showing.
    QStringList EditorOpenedWith;
    int PendingEditorAnswers() const { return int(m_editorAnswers.size()); }

private:
    class ExportDialog;
    class Connections;
    class Editor;

    std::deque<std::optional<QString>> m_editorAnswers;
};

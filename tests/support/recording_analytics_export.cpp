/*
 * Stands in for the analytics export: the constructor registers factories for a dialog, a
 * connection list and an editor, and the objects they make all work on this one recorder. Dialog
 * runs go into Runs, editor answers come from a queue and change Stored, and a connection list
 * takes its names from Stored when it is made. The recorder must outlive the objects it hands out,
 * as they keep a reference to it.
 */
#include "tests/support/recording_analytics_export.h"

class RecordingAnalyticsExport::ExportDialog : public IExportVistaledgersDataNow {
public:
    explicit ExportDialog(RecordingAnalyticsExport& owner) : m_owner(owner) {}

    void ExportNow(bool bRunWithoutAsking) override
    {
        Run(bRunWithoutAsking ? QStringLiteral("ExportNow(true)") : QStringLiteral("ExportNow(false)"));
    }
    void ShowModal() override { Run(QStringLiteral("ShowModal")); }
    void exportSCVistaledgers() override { Run(QStringLiteral("exportSCVistaledgers")); }

private:
    void Run(const QString& call)
    {
        m_owner.Runs.append({call, m_inputs});
        // The run is recorded before Exported is called, and Exported is called only when there is
        // a ParentForm to take its dates.
        if (m_owner.Exported && m_inputs.ParentForm) {
            const QPair<QString, QString> dates = m_owner.Exported(m_inputs);
            m_inputs.ParentForm->SetLastExportDates(dates.first, dates.second);
        }
    }

    RecordingAnalyticsExport& m_owner;
};

// Loads the stored names when made, as the real store loads its settings section.
class RecordingAnalyticsExport::Connections : public ITallyhawkConnection {
public:
    explicit Connections(RecordingAnalyticsExport& owner) : m_owner(owner), m_names(owner.Stored) {}

    void moveFirst() override
    {
        // An empty list gets one nameless entry, so that there is a current connection; Stored is
        // left as it is.
        if (m_names.isEmpty())
            m_names.append(QString());
        m_current = 1;
    }
    qint32 NumberOfConnections() const override { return qint32(m_names.size()); }
    QString getConnectionName() const override
    {
        return m_current >= 1 && m_current <= m_names.size() ? m_names.at(m_current - 1) : QString();
    }
    void moveNext() override
    {
        if (m_current < m_names.size())
            ++m_current;
    }
    void SetCurrentConnection(const QString& name) override
    {
        const qsizetype at = m_names.indexOf(name);
        m_current = at < 0 ? -1 : qint32(at + 1);
    }
    qint32 getCurrentConnectionNumber() const override { return m_current; }
    void Delete(qint32 number) override
    {
        if (number < 1 || number > m_names.size())
            return;
        // m_current stays as it is: deleting 2 of A, B, C while 2 is current makes C current.
        m_names.removeAt(number - 1);
        m_owner.Stored = m_names;
        m_names = m_owner.Stored;
    }

private:
    RecordingAnalyticsExport& m_owner;
    QStringList m_names;
    qint32 m_current = 0;
};

class RecordingAnalyticsExport::Editor : public IKvdKeyword {
public:
    explicit Editor(RecordingAnalyticsExport& owner) : m_owner(owner) {}

    void ShowModal() override
    {
        m_owner.EditorOpenedWith.append(EditConnectionName);
        if (m_owner.m_editorAnswers.empty())
            return; // closed without an answer: as Cancel
        const std::optional<QString> answer = m_owner.m_editorAnswers.front();
        m_owner.m_editorAnswers.pop_front();
        if (!answer)
            return;
        // Save: the old connection of the name goes, the saved one is the last.
        if (!EditConnectionName.isEmpty()) {
            // Renaming A to C in A, B leaves B, C; a new connection, opened with an empty name, is
            // just added.
            const qsizetype at = m_owner.Stored.indexOf(EditConnectionName);
            if (at >= 0)
                m_owner.Stored.removeAt(at);
        }
        m_owner.Stored.append(*answer);
        EditConnectionName = *answer;
    }

private:
    RecordingAnalyticsExport& m_owner;
};

RecordingAnalyticsExport::RecordingAnalyticsExport()
{
    AnalyticsExportServices services;
    services.ExportDialog = [this] { return std::make_unique<ExportDialog>(*this); };
    services.Connections = [this] { return std::make_unique<Connections>(*this); };
    services.ConnectionDialog = [this] { return std::make_unique<Editor>(*this); };
    AnalyticsExport::Register(std::move(services));
}

RecordingAnalyticsExport::~RecordingAnalyticsExport()
{
    // The factories hold this, so they must go with it.
    AnalyticsExport::Register({});
}

void RecordingAnalyticsExport::QueueSave(const QString& name)
{
    m_editorAnswers.emplace_back(name);
}

void RecordingAnalyticsExport::QueueCancel()
{
    // An empty optional keeps its place in the queue as a cancel, where an empty string would be a
    // save.
    m_editorAnswers.emplace_back(std::nullopt);
}

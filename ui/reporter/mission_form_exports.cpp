// The export buttons of the Reporter mission window: "Se&lect..." and
// "E&xport Now" of the export data file, the "Se&lect..." and "Export..."
// buttons of the reporting database and of its external data file, and the
// New, Edit and Remove buttons of the analytics report connections beside
// their list. What they do is the logic's (AsciiExportControls,
// VistaledgersExport, TallyhawkConnections); here the widgets are tied to it.
#include "ui/reporter/mission_form.h"

#include "reporter/ascii_export_controls.h"
#include "reporter/mission_form_model.h"
#include "reporter/tallyhawk_connections.h"
#include "reporter/vistaledgers_export.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kProfile = QStringLiteral("cmbTallyhawkProfile");

// cmbTallyhawkProfile as the connection buttons fill it: selecting an entry
// puts its name into the element, which marks the mission changed.
class ProfileBox : public ITallyhawkProfileBox {
public:
    ProfileBox(MissionForm& form, QComboBox& combo) : m_form(form), m_combo(combo) {}

    void ClearEntries() override
    {
        const QSignalBlocker blocker(&m_combo);
        m_combo.clear();
    }
    void AddEntry(const QString& name, qint32 number) override
    {
        const QSignalBlocker blocker(&m_combo);
        m_combo.addItem(name, number);
    }
    void SelectEntry(int index) override
    {
        {
            const QSignalBlocker blocker(&m_combo);
            m_combo.setCurrentIndex(index);
        }
        m_form.Model().Elements().SetText(kProfile, m_combo.currentText());
        m_form.Model().SetDataChanged(true);
        m_form.ElementsChanged();
    }
    QString Text() const override { return m_form.Model().Elements().Text(kProfile); }

private:
    MissionForm& m_form;
    QComboBox& m_combo;
};

class ExportButtons : public QObject {
public:
    explicit ExportButtons(MissionForm& form)
        : QObject(&form), m_form(form), m_ascii(form.Model()), m_vistaledgers(form.Model())
    {
        auto* combo = qobject_cast<QComboBox*>(form.Control(kProfile));
        m_box = std::make_unique<ProfileBox>(form, *combo);
        OnClick("cmdExportAsciiNow", [this] { m_ascii.cmdExportAsciiNow_Click(); });
        OnClick("cmdExportFileName", [this] { m_ascii.cmdExportFileName_Click(); });
        OnClick("cmdVistaledgerDataStoreLocation", [this] { m_vistaledgers.cmdVistaledgerDataStoreLocation_Click(); });
        OnClick("cmdExportVistaledgerPrimary", [this] { m_vistaledgers.cmdExportVistaledgerPrimary_Click(); });
        OnClick("cmdExportSCAsSecondaryDataLocation",
                [this] { m_vistaledgers.cmdExportSCAsSecondaryDataLocation_Click(); });
        OnClick("cmdExportSCAsSecondaryData", [this] { m_vistaledgers.cmdExportSCAsSecondaryData_Click(); });
        OnClick("cmdServerNew", [this] { TallyhawkConnections::cmdServerNew_Click(*m_box); });
        OnClick("cmdServerEdit", [this] { TallyhawkConnections::cmdServerEdit_Click(*m_box); });
        OnClick("cmdServerRemove", [this] { TallyhawkConnections::cmdServerRemove_Click(*m_box); });
        // The two file buttons are enabled with the file box (that is, while
        // the export box is ticked).
        m_fileBox = form.Control(QStringLiteral("txtExportFileName"));
        m_fileBox->installEventFilter(this);
        FollowFileBox();
        // The list as the window loads.
        TallyhawkConnections::ListTallyhawkConnection(*m_box, QString());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_fileBox && event->type() == QEvent::EnabledChange)
            FollowFileBox();
        return QObject::eventFilter(watched, event);
    }

private:
    template <typename Handler>
    void OnClick(const char* name, Handler handler)
    {
        auto* button = qobject_cast<QPushButton*>(m_form.Control(QString::fromLatin1(name)));
        connect(button, &QPushButton::clicked, this, [this, handler] {
            handler();
            m_form.ElementsChanged();
        });
    }
    void FollowFileBox()
    {
        const bool enabled = m_fileBox->isEnabled();
        for (const char* name : {"cmdExportAsciiNow", "cmdExportFileName"})
            m_form.Control(QString::fromLatin1(name))->setEnabled(enabled);
    }

    MissionForm& m_form;
    AsciiExportControls m_ascii;
    // The window's own: it keeps the busy flags of the two "Export..." buttons.
    VistaledgersExport m_vistaledgers;
    std::unique_ptr<ProfileBox> m_box;
    QWidget* m_fileBox = nullptr;
};

} // namespace

void MissionForm::BindExportControls()
{
    new ExportButtons(*this);
}

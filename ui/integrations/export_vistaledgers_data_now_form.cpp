#include "ui/integrations/export_vistaledgers_data_now_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "integrations/export_status_log.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "shell/help_service.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString T(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmExportVistaledgersDataNow::frmExportVistaledgersDataNow(QWidget* parent)
    : QDialog(parent), m_run(m_inputs, *this)
{
    setObjectName(QStringLiteral("frmExportVistaledgersDataNow"));
    setWindowTitle(QStringLiteral("Export Serpcompass Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* intro = Named(new QLabel(QStringLiteral("Serpcompass search engine ranking data can be exported for use by "
                                                  "Vistaledgers.  Fill in all required fields in the export settings "
                                                  "section then click on the \"Export Now\" button to start the data "
                                                  "export process."),
                                   this),
                        "Label1");
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* frame = Named(new QGroupBox(T(25175, "Export Settings"), this), "fraExportDataFile");
    auto* grid = new QGridLayout(frame);
    grid->addWidget(Named(new QLabel(T(25189, "Select Date Range"), frame), "lblDateRange"), 0, 0, 1, 3);
    const char* const captions[] = {"&Today", "&Since last export on:", "Export &all dates", "C&ustom date range:"};
    const qint32 ids[] = {25181, 25180, 25181, 25182};
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new QRadioButton(T(ids[i], captions[i]), frame);
        m_options[i]->setObjectName(QStringLiteral("optExport%1").arg(i));
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optExport_Click(i);
        });
    }
    grid->addWidget(m_options[0], 1, 0, 1, 3);
    grid->addWidget(m_options[1], 2, 0);
    m_lastExport = Named(new QLineEdit(frame), "txtLastExport");
    m_lastExport->setReadOnly(true);
    grid->addWidget(m_lastExport, 2, 1, 1, 2);
    grid->addWidget(m_options[2], 3, 0, 1, 3);
    grid->addWidget(m_options[3], 4, 0, 1, 3);
    auto* fromLabel = Named(new QLabel(T(25188, "&From date (mm/dd/yyyy):"), frame), "lblExportFromDate");
    m_from = Named(new QLineEdit(frame), "txtExportFromDate");
    m_from->setMaxLength(10);
    fromLabel->setBuddy(m_from);
    grid->addWidget(fromLabel, 5, 0);
    grid->addWidget(m_from, 5, 1);
    auto* toLabel = Named(new QLabel(T(25187, "T&o date (mm/dd/yyyy):"), frame), "lblExportToDate");
    m_to = Named(new QLineEdit(frame), "txtExportToDate");
    m_to->setMaxLength(10);
    toLabel->setBuddy(m_to);
    grid->addWidget(toLabel, 6, 0);
    grid->addWidget(m_to, 6, 1);
    auto* locationLabel = Named(new QLabel(T(25190, "&Export Location"), frame), "lblExportFileName");
    m_location = Named(new QLineEdit(frame), "txtExportFileName");
    locationLabel->setBuddy(m_location);
    m_select = Named(new QPushButton(T(25184, "Se&lect..."), frame), "cmdExportFileName");
    grid->addWidget(locationLabel, 7, 0);
    grid->addWidget(m_location, 7, 1);
    grid->addWidget(m_select, 7, 2);
    layout->addWidget(frame);

    auto* statusFrame = Named(new QGroupBox(this), "fraStatus");
    auto* statusLayout = new QVBoxLayout(statusFrame);
    statusLayout->addWidget(Named(new QLabel(QStringLiteral("Export Status:"), statusFrame), "Label2"));
    m_statusBox = Named(new QPlainTextEdit(statusFrame), "txtStatusBar");
    m_statusBox->setReadOnly(true);
    m_statusBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    statusLayout->addWidget(m_statusBox);
    layout->addWidget(statusFrame);

    auto* buttons = new QHBoxLayout;
    m_exportNow = Named(new QPushButton(T(25183, "E&xport Now"), this), "cmdExportNow");
    m_cancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    m_close = Named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    m_cancel->setEnabled(false);
    m_close->setDefault(true);
    for (QPushButton* button : {m_exportNow, m_cancel, m_close, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    connect(m_exportNow, &QPushButton::clicked, this, &frmExportVistaledgersDataNow::cmdExportNow_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmExportVistaledgersDataNow::cmdCancel_Click);
    connect(m_close, &QPushButton::clicked, this, &frmExportVistaledgersDataNow::cmdClose_Click);
    connect(help, &QPushButton::clicked, this, &frmExportVistaledgersDataNow::cmdHelp_Click);
    connect(m_select, &QPushButton::clicked, this, &frmExportVistaledgersDataNow::cmdExportFileName_Click);
    connect(m_location, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_inputs.sExportLocation = text.trimmed(); });

    m_run.PanelDisableAll = [this](bool on) { PanelDisableAll(on); };
    m_run.ShowLastExport = [this](const QString& text) { m_lastExport->setText(text); };
    m_run.FocusDateBox = [this](int box) {
        QLineEdit* edit = box == 0 ? m_from : m_to;
        edit->setFocus();
        edit->selectAll();
    };
    m_run.ShowCustomRange = [this](const QString& from, const QString& to) {
        m_from->setText(from);
        m_to->setText(to);
    };
    m_options[1]->setChecked(true);
    optExport_Click(1);
}

VistaledgersExportRun::Range frmExportVistaledgersDataNow::ChosenRange() const
{
    const VistaledgersExportRun::Range ranges[] = {
        VistaledgersExportRun::Range::Today, VistaledgersExportRun::Range::SinceLastExport,
        VistaledgersExportRun::Range::AllDates, VistaledgersExportRun::Range::CustomRange};
    for (int i = 0; i < 4; ++i) {
        if (m_options[i]->isChecked())
            return ranges[i];
    }
    return VistaledgersExportRun::Range::None;
}

void frmExportVistaledgersDataNow::ExportNow(bool bRunWithoutAsking)
{
    if (!bRunWithoutAsking) {
        m_inputs.sExportLocation = m_location->text().trimmed();
        m_run.SetRange(ChosenRange(), m_from->text(), m_to->text());
    }
    m_run.ExportNow(bRunWithoutAsking);
    if (m_location->text() != m_inputs.sExportLocation)
        m_location->setText(m_inputs.sExportLocation);
}

void frmExportVistaledgersDataNow::ShowModal()
{
    const QSignalBlocker quiet(m_location);
    m_location->setText(m_inputs.sExportLocation);
    m_run.updateForm();
    ModalWait::Exec(*this, "frmExportVistaledgersDataNow::ShowModal");
    // The window keeps the connection and report choice of no caller.
    m_inputs.sTallyhawkCustomReportGuid.clear();
    m_inputs.sTallyhawkServerConnection.clear();
}

void frmExportVistaledgersDataNow::exportSCVistaledgers()
{
    m_inputs.bExportType = 3;
    ExportNow(true);
}

void frmExportVistaledgersDataNow::setStatusBar(const QString& message, bool bLogInFile)
{
    const QDateTime now = Clock::Instance().Now();
    QString text = m_statusBox->toPlainText();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    m_statusBox->setPlainText(text + ExportStatusLog::StatusLine(now, message));
    m_statusBox->verticalScrollBar()->setValue(m_statusBox->verticalScrollBar()->maximum());
    if (!bLogInFile || !m_inputs.ParentForm)
        return;
    const QString folder = m_inputs.ParentForm->ResultsFolder();
    if (!folder.trimmed().isEmpty())
        ExportStatusLog::AppendToLog(folder, now, message);
}

void frmExportVistaledgersDataNow::ClearStatusBox()
{
    m_statusBox->clear();
}

void frmExportVistaledgersDataNow::cmdExportNow_Click()
{
    ExportNow(false);
}

void frmExportVistaledgersDataNow::cmdCancel_Click()
{
    if (m_run.CancelPending())
        return;
    m_run.Cancel();
    m_cancel->setEnabled(false);
}

void frmExportVistaledgersDataNow::cmdClose_Click()
{
    if (m_cancel->isEnabled()) {
        if (Prompt::Message(QStringLiteral("You have pending data export. Would you like to cancel it now?"),
                            PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Close Export Serpcompass Data"))
            != PromptAnswer::Yes)
            return;
        cmdCancel_Click();
    }
    accept();
}

void frmExportVistaledgersDataNow::closeEvent(QCloseEvent* event)
{
    if (m_run.Running()) {
        cmdCancel_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmExportVistaledgersDataNow::cmdHelp_Click()
{
    TraceScope trace(QStringLiteral("frmExportVistaledgersDataNow"), QStringLiteral("cmdHelp_Click"));
    HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                 HelpService::ShowTopic, 1103);
}

void frmExportVistaledgersDataNow::cmdExportFileName_Click()
{
    QString start = m_location->text();
    if (start.isEmpty())
        start = MissionModule::GetDefaultDataFolder();
    const QString chosen = CommonProcs::BrowseForFolder(start, this, T(9868, "Select Vistaledgers data location:"));
    if (!chosen.isEmpty())
        m_location->setText(chosen);
}

void frmExportVistaledgersDataNow::optExport_Click(int index)
{
    const bool custom = index == 3;
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
    m_lastExport->setEnabled(index == 1);
}

void frmExportVistaledgersDataNow::PanelDisableAll(bool bEnable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_options[0], m_options[1], m_options[2], m_options[3],
                                                           m_lastExport, m_from, m_to, m_location, m_select,
                                                           m_exportNow})
        widget->setEnabled(!bEnable);
    for (const char* label : {"lblExportFromDate", "lblExportToDate", "lblExportFileName"})
        Control<QWidget>(label)->setEnabled(!bEnable);
    m_cancel->setEnabled(bEnable);
}

#include "moc_export_vistaledgers_data_now_form.cpp"

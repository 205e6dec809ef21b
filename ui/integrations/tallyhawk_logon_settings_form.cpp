/*
 * Builds the logon dialog in code, fills it from the stored settings and, on OK, passes the
 * choice, host and port back to TallyhawkLogonSettings. The radio buttons drive it: the one
 * switched on reports its index to optThwkOnDemandORSoftware_Click, which records it in m_choice
 * and opens or greys the host and port widgets. Widgets are found again by object name rather than
 * kept in members, so a name given in the constructor must match the one used in the lookups.
 */
#include "ui/integrations/tallyhawk_logon_settings_form.h"

#include "integrations/tallyhawk_logon_settings.h"
#include "platform/prompt.h"
#include "ui/shell/main_mdi_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The object name is what EnableServerFields looks the label up by. Vertical centring is added to
// whatever horizontal alignment the caller asks for, so the captions line up with the edit fields
// in their row.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

} // namespace

frmTallyhawkLogonSettings::frmTallyhawkLogonSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTallyhawkLogonSettings"));
    setWindowTitle(QStringLiteral("Tallyhawk Logon Settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    QLabel* intro = NamedLabel("Label1",
                               QStringLiteral("If you have already signed up with Tallyhawk On Demand Service or have "
                                              "installed the Tallyhawk Reporting Software then choose from the following "
                                              "options."),
                               this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frameLogonSettings"));
    auto* grid = new QGridLayout(frame);
    const char* const options[] = {"No existing Tallyhawk account", "Log in to a Tallyhawk On Demand account",
                                   "Log in to a local Tallyhawk installation"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(options[i]), frame);
        option->setObjectName(QStringLiteral("optThwkOnDemandORSoftware%1").arg(i));
        // A change of option raises toggled twice, once for the button going off and once for the
        // one going on. Only the latter is passed on, so moving from option 0 to option 2 calls
        // the handler once, with 2.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optThwkOnDemandORSoftware_Click(i);
        });
        grid->addWidget(option, i, 0, 1, 3);
    }
    grid->addWidget(NamedLabel("lblServerName", QStringLiteral("Hostname:"), frame, Qt::AlignRight), 3, 0);
    auto* server = new QLineEdit(frame);
    server->setObjectName(QStringLiteral("txtSWServerName"));
    grid->addWidget(server, 3, 1);
    grid->addWidget(NamedLabel("lblServerExample", QStringLiteral("(example: SERVER or 192.168.0.1)"), frame), 3, 2);
    grid->addWidget(NamedLabel("lblPort", QStringLiteral("Port:"), frame, Qt::AlignRight), 4, 0);
    auto* port = new QLineEdit(QStringLiteral("7099"), frame);
    port->setObjectName(QStringLiteral("txtSWPort"));
    grid->addWidget(port, 4, 1);
    grid->addWidget(NamedLabel("lblPortExample", QStringLiteral("(example: 7099)"), frame), 4, 2);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmTallyhawkLogonSettings::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->DisplayHelpID(511);
    });

    // The stored choice is applied after all widgets exist, because the handler reaches the host
    // and port widgets by name. The port typed in as a default above gives way to the stored one
    // below.
    EnableServerFields(false);
    const TallyhawkLogonSettings stored = TallyhawkLogonSettings::ReadFromIni();
    Control<QRadioButton>(QStringLiteral("optThwkOnDemandORSoftware%1").arg(stored.choice).toLatin1().constData())
        ->setChecked(true);
    optThwkOnDemandORSoftware_Click(stored.choice);
    server->setText(stored.serverName);
    port->setText(stored.port);
}

// Index 2, the local installation, is the one choice that needs a host and port; 0 and 1 grey
// them. An index outside 0 to 2 leaves both the fields and m_choice as they were.
void frmTallyhawkLogonSettings::optThwkOnDemandORSoftware_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    EnableServerFields(index == 2);
    m_choice = static_cast<qint16>(index);
}

// The lookup results are used without a null test, so each name listed here must belong to a
// widget built in the constructor before the first call.
void frmTallyhawkLogonSettings::EnableServerFields(bool enabled)
{
    for (const char* name : {"txtSWServerName", "lblServerName", "lblServerExample", "txtSWPort", "lblPort", "lblPortExample"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(enabled);
}

// An empty refusal means the settings may be stored. Otherwise the message is shown, nothing is
// written and the dialog stays open with the typed text intact. Host and port are passed along for
// every choice, even when their fields are greyed.
void frmTallyhawkLogonSettings::cmdOk_Click()
{
    const QString server = Control<QLineEdit>("txtSWServerName")->text();
    const QString port = Control<QLineEdit>("txtSWPort")->text();
    const QString refusal = TallyhawkLogonSettings::SaveRefusal(m_choice, server, port);
    if (!refusal.isEmpty()) {
        Prompt::Message(refusal, PromptButtons::Ok, PromptIcon::Information, windowTitle());
        return;
    }
    TallyhawkLogonSettings::WriteToIni(m_choice, server, port);
    accept();
}

#include "moc_tallyhawk_logon_settings_form.cpp"

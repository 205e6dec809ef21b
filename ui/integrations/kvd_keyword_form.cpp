#include "ui/integrations/kvd_keyword_form.h"
#include "ui/modal_wait.h"

#include "platform/prompt.h"
#include "ui/shell/main_mdi_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Box(const char* name, QWidget* parent, bool secret = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (secret)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

void Row(QGridLayout* grid, int row, const char* labelName, const QString& caption, QLineEdit* box)
{
    auto* label = new QLabel(caption, box->parentWidget());
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
}

} // namespace

frmKVDKeyword::frmKVDKeyword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKVDKeyword"));
    setWindowTitle(QStringLiteral("Tallyhawk Report Connection"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* login = new QGroupBox(QStringLiteral("Login Settings"), this);
    auto* l = new QVBoxLayout(login);
    auto* note = new QLabel(QStringLiteral("Provide the information you use to log into your Tallyhawk On Demand or "
                                           "software account. "),
                            login);
    note->setWordWrap(true);
    l->addWidget(note);
    const char* const kinds[] = {"Tallyhawk &On Demand account", "Tallyhawk &Software account"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kinds[i]), login);
        option->setObjectName(QStringLiteral("OptionService%1").arg(i));
        connect(option, &QRadioButton::clicked, this, [this, i] { SelectServiceOption(i); });
        l->addWidget(option);
    }
    auto* onDemand = new QWidget(login);
    onDemand->setObjectName(QStringLiteral("FrameOnDemand"));
    auto* od = new QGridLayout(onDemand);
    Row(od, 0, "lblOndemandUser", QStringLiteral("&Username"), Box("TextOndemandUser", onDemand));
    Row(od, 1, "lblOndemandPassword", QStringLiteral("Pass&word"), Box("TextOndemandPassword", onDemand, true));
    Row(od, 2, "lblAccount", QStringLiteral("&Account Name"), Box("TextAccount", onDemand));
    l->addWidget(onDemand);
    auto* software = new QWidget(login);
    software->setObjectName(QStringLiteral("FrameSoftware"));
    auto* sw = new QGridLayout(software);
    Row(sw, 0, "lblServer", QStringLiteral("S&erver"), Box("TextServer", software));
    QLineEdit* port = Box("TextPort", software);
    port->setText(QStringLiteral("7099"));
    Row(sw, 1, "lblPort", QStringLiteral("P&ort"), port);
    Row(sw, 2, "lblUser", QStringLiteral("&Username"), Box("TextUser", software));
    Row(sw, 3, "lblPassword", QStringLiteral("Pass&word"), Box("TextPassword", software, true));
    l->addWidget(software);
    software->hide();
    layout->addWidget(login);

    auto* naming = new QGroupBox(QStringLiteral("Tallyhawk Report Connection"), this);
    auto* n = new QGridLayout(naming);
    auto* nameNote = new QLabel(QStringLiteral("Provide a short name or description to summarize this Report Connection "
                                               "setting."),
                                naming);
    nameNote->setWordWrap(true);
    n->addWidget(nameNote, 0, 0, 1, 2);
    Row(n, 1, "lblName", QStringLiteral("Enter a short &Name/Description"), Box("TextName", naming));
    layout->addWidget(naming);

    auto* profiles = new QGroupBox(QStringLiteral("Profile Selection"), this);
    auto* p = new QVBoxLayout(profiles);
    auto* connectButton = new QPushButton(QStringLiteral("&Log in and refresh profile list"), profiles);
    connectButton->setObjectName(QStringLiteral("Connect"));
    connectButton->setAutoDefault(false);
    p->addWidget(connectButton);
    auto* combo = new QComboBox(profiles);
    combo->setObjectName(QStringLiteral("ComboProfiles"));
    auto* comboLabel = new QLabel(QStringLiteral("Select an available &Profile"), profiles);
    comboLabel->setBuddy(combo);
    p->addWidget(comboLabel);
    p->addWidget(combo);
    layout->addWidget(profiles);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setAutoDefault(false);
    for (QPushButton* button : {save, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(connectButton, &QPushButton::clicked, this, &frmKVDKeyword::Connect_Click);
    connect(save, &QPushButton::clicked, this, &frmKVDKeyword::cmdSave_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->DisplayHelpID(421);
    });
}

void frmKVDKeyword::ShowModal()
{
    Form_Load();
    ModalWait::Exec(*this, "frmKVDKeyword::ShowModal");
}

void frmKVDKeyword::Form_Load()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    Control<QLineEdit>("TextPort")->setText(QStringLiteral("7099"));
    m_profiles.clear();
    Control<QComboBox>("ComboProfiles")->clear();
    for (const char* name : {"OptionService0", "OptionService1"}) {
        QRadioButton* option = Control<QRadioButton>(name);
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    // A new connection starts on the hosted service's account: the boxes
    // shown are always those of the kind chosen, and those that are checked.
    if (EditConnectionName.isEmpty()) {
        SelectServiceOption(0);
        return;
    }
    KvdKeywordEditor::Entries entries;
    if (!KvdKeywordEditor::Load(EditConnectionName, &entries)) {
        SelectServiceOption(0);
        Control<QLineEdit>("TextName")->setText(EditConnectionName);
        Prompt::Message(QStringLiteral("Connection \"%1\" does not exist. Please enter applicable information to restore "
                                       "this connection.")
                            .arg(EditConnectionName),
                        PromptButtons::Ok, PromptIcon::Exclamation);
        return;
    }
    Control<QLineEdit>("TextAccount")->setText(entries.account);
    Control<QLineEdit>("TextName")->setText(entries.name);
    if (entries.hosted) {
        SelectServiceOption(0);
        Control<QLineEdit>("TextOndemandUser")->setText(entries.onDemandUser);
        Control<QLineEdit>("TextOndemandPassword")->setText(entries.onDemandPassword);
    } else {
        SelectServiceOption(1);
        Control<QLineEdit>("TextServer")->setText(entries.server);
        Control<QLineEdit>("TextPort")->setText(entries.port);
        Control<QLineEdit>("TextUser")->setText(entries.user);
        Control<QLineEdit>("TextPassword")->setText(entries.password);
    }
    m_profiles.append({entries.profileName, entries.profileId});
    QComboBox* combo = Control<QComboBox>("ComboProfiles");
    combo->addItem(entries.profileName);
    combo->setCurrentIndex(0);
}

void frmKVDKeyword::SelectServiceOption(int index)
{
    Control<QRadioButton>(index == 0 ? "OptionService0" : "OptionService1")->setChecked(true);
    Control<QWidget>("FrameOnDemand")->setVisible(index == 0);
    Control<QWidget>("FrameSoftware")->setVisible(index != 0);
    for (QWidget* widget : Control<QWidget>("FrameOnDemand")->findChildren<QWidget*>())
        widget->setEnabled(index == 0);
    for (QWidget* widget : Control<QWidget>("FrameSoftware")->findChildren<QWidget*>())
        widget->setEnabled(index != 0);
}

KvdKeywordEditor::Entries frmKVDKeyword::Gather() const
{
    KvdKeywordEditor::Entries e;
    e.hosted = Control<QRadioButton>("OptionService0")->isChecked();
    e.account = Control<QLineEdit>("TextAccount")->text();
    e.onDemandUser = Control<QLineEdit>("TextOndemandUser")->text();
    e.onDemandPassword = Control<QLineEdit>("TextOndemandPassword")->text();
    e.server = Control<QLineEdit>("TextServer")->text();
    e.port = Control<QLineEdit>("TextPort")->text();
    e.user = Control<QLineEdit>("TextUser")->text();
    e.password = Control<QLineEdit>("TextPassword")->text();
    e.name = Control<QLineEdit>("TextName")->text();
    e.profileName = Control<QComboBox>("ComboProfiles")->currentText();
    for (const auto& [description, id] : m_profiles) {
        if (description == e.profileName) {
            e.profileId = id;
            break;
        }
    }
    return e;
}

void frmKVDKeyword::Connect_Click()
{
    QPushButton* button = Control<QPushButton>("Connect");
    button->setEnabled(false);
    m_profiles.clear();
    QComboBox* combo = Control<QComboBox>("ComboProfiles");
    combo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_profiles = KvdKeywordEditor::LogIn(Gather());
    QApplication::restoreOverrideCursor();
    for (const auto& [description, id] : m_profiles)
        combo->addItem(description);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    button->setEnabled(true);
}

bool frmKVDKeyword::validateSettings()
{
    const QStringList messages = KvdKeywordEditor::Check(Gather());
    for (const QString& message : messages)
        Prompt::Message(message, PromptButtons::Ok, PromptIcon::None, QStringLiteral("Rankwright"));
    return messages.isEmpty();
}

void frmKVDKeyword::cmdSave_Click()
{
    if (!validateSettings())
        return;
    const KvdKeywordEditor::Entries entries = Gather();
    KvdKeywordEditor::Save(EditConnectionName, entries);
    EditConnectionName = entries.name;
    accept();
}

#include "moc_kvd_keyword_form.cpp"

#include "ui/keywords/word_tracker_settings_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "keywords/word_tracker_mgr.h"
#include "platform/app_identity.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "shell/help_service.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString Module = QStringLiteral("frmWordTrackerSettings");

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* RightLabel(const QString& text, QWidget* parent, const char* name)
{
    QLabel* label = Named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

WordTrackerSettingsForm::WordTrackerSettingsForm(Face face, CWordTrackerMgr* manager, QWidget* parent)
    : QDialog(parent)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    if (manager == nullptr) {
        m_ownManager = std::make_unique<CWordTrackerMgr>();
        manager = m_ownManager.get();
    }
    m_manager = manager;
    setObjectName(QStringLiteral("frmWordTrackerSettings"));
    setWindowTitle(QStringLiteral("Wordtracker Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The frame's caption place is taken by its check box.
    m_fraCredentials = Named(new QGroupBox(this), "fraCredentials");
    m_chkUseCredentials =
        Named(new QCheckBox(QStringLiteral("I use the enhanced/full version of Wordtracker"), m_fraCredentials),
              "chkUseCredentials");
    QPalette blue = m_chkUseCredentials->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
    m_chkUseCredentials->setPalette(blue);
    m_lblUserName = RightLabel(QStringLiteral("&User Name:"), m_fraCredentials, "lblUserName");
    m_txtUserName = Named(new QLineEdit(m_fraCredentials), "txtUserName");
    m_txtUserName->setMaxLength(50);
    m_lblUserName->setBuddy(m_txtUserName);
    m_lblPassword = RightLabel(QStringLiteral("&Password:"), m_fraCredentials, "lblPassword");
    m_txtPassword = Named(new QLineEdit(m_fraCredentials), "txtPassword");
    m_txtPassword->setMaxLength(50);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_lblPassword->setBuddy(m_txtPassword);
    Twips::Place(m_fraCredentials, 120, 120, 5790, 1410);
    Twips::Place(m_chkUseCredentials, 120, 0, 5500, 255);
    Twips::Place(m_lblUserName, 120, 435, 1335, 285);
    Twips::Place(m_txtUserName, 1560, 420, 3975, 315);
    Twips::Place(m_lblPassword, 120, 870, 1335, 285);
    Twips::Place(m_txtPassword, 1560, 855, 3975, 315);

    m_fraProjectInfo = Named(new QGroupBox(this), "fraProjectInfo");
    m_lblDatabaseType = RightLabel(QStringLiteral("Type:"), m_fraProjectInfo, "lblDatabaseType");
    m_optWordTrackerDatabase =
        Named(new QRadioButton(QStringLiteral("Wordtracker database"), m_fraProjectInfo), "optWordTrackerDatabase");
    m_optWordTrackerDatabase->setChecked(true);
    m_optOvertureDatabase =
        Named(new QRadioButton(QStringLiteral("Overture database"), m_fraProjectInfo), "optOvertureDatabase");
    m_lblProjectName = RightLabel(QStringLiteral("Project &name:"), m_fraProjectInfo, "lblProjectName");
    m_cboProject = Named(new QComboBox(m_fraProjectInfo), "cboProject");
    m_cboProject->setEditable(false);
    m_lblProjectName->setBuddy(m_cboProject);
    Twips::Place(m_fraProjectInfo, 120, 1620, 5805, 1410);
    Twips::Place(m_lblDatabaseType, 120, 300, 1335, 285);
    Twips::Place(m_optWordTrackerDatabase, 1560, 300, 2100, 285);
    Twips::Place(m_optOvertureDatabase, 3720, 300, 1900, 285);
    Twips::Place(m_lblProjectName, 120, 840, 1335, 285);
    Twips::Place(m_cboProject, 1560, 810, 3975, 315);

    m_cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    m_cmdOK->setDefault(true);
    m_cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    m_cmdHelp = Named(new QPushButton(QStringLiteral("Help"), this), "cmdHelp");
    Twips::Place(m_cmdOK, 6180, 180, 1365, 310);
    Twips::Place(m_cmdCancel, 6180, 585, 1365, 310);
    Twips::Place(m_cmdHelp, 6180, 990, 1365, 310);
    Twips::Resize(this, 7725, 2820);

    // Grey as designed, so that setting it checked or unchecked is always a change.
    m_chkUseCredentials->setTristate(true);
    m_chkUseCredentials->setCheckState(Qt::PartiallyChecked);
    connect(m_chkUseCredentials, &QCheckBox::clicked, this, &WordTrackerSettingsForm::chkUseCredentials_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &WordTrackerSettingsForm::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &WordTrackerSettingsForm::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [] {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, HelpTopic);
    });

    if (face == Face::Credentials) {
        m_fraProjectInfo->hide();
        FitTo(m_fraCredentials);
        m_txtUserName->setText(m_manager->UserName());
        m_txtPassword->setText(m_manager->Password());
        // Set from the grey design state, so the fields always follow.
        m_chkUseCredentials->setCheckState(m_manager->UseFullVersion() ? Qt::Checked : Qt::Unchecked);
        m_chkUseCredentials->setTristate(false);
        chkUseCredentials_Click();
    } else {
        ScreenHelper& screen = CommonModule::GetScreen();
        screen.SetMousePointer(11);
        m_fraCredentials->hide();
        m_fraProjectInfo->move(m_fraProjectInfo->x(), m_fraCredentials->y());
        FitTo(m_fraProjectInfo);
        PopulateProjectsList();
        (m_manager->DatabaseFormat() == 0 ? m_optWordTrackerDatabase : m_optOvertureDatabase)->setChecked(true);
        const int index = m_cboProject->findText(m_manager->Project(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_cboProject->setCurrentIndex(index);
        chkUseCredentials_Click();
        screen.SetMousePointer(0);
    }
}

WordTrackerSettingsForm::~WordTrackerSettingsForm() = default;

// The frame has the same margin above and below.
void WordTrackerSettingsForm::FitTo(QWidget* frame)
{
    setFixedSize(width(), 2 * frame->y() + frame->height());
}

void WordTrackerSettingsForm::PopulateProjectsList()
{
    TraceScope trace(Module, QStringLiteral("Sub PopulateProjectsList"));
    if (!m_manager->UseFullVersion())
        return;
    ScreenHelper& screen = CommonModule::GetScreen();
    const int pointer = screen.MousePointer();
    screen.SetMousePointer(11);
    const QStringList projects = m_manager->LookupKeywordProjects();
    m_cboProject->clear();
    m_cboProject->addItems(projects);
    m_cboProject->setCurrentIndex(projects.isEmpty() ? -1 : 0);
    screen.SetMousePointer(pointer);
}

void WordTrackerSettingsForm::chkUseCredentials_Click()
{
    const bool enabled = m_chkUseCredentials->checkState() != Qt::Unchecked;
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblUserName, m_txtUserName, m_lblPassword, m_txtPassword,
                                                      m_lblDatabaseType, m_optWordTrackerDatabase,
                                                      m_optOvertureDatabase, m_lblProjectName, m_cboProject})
        w->setEnabled(enabled);
    if (enabled && isVisible() && !m_fraCredentials->isHidden())
        m_txtUserName->setFocus();
}

void WordTrackerSettingsForm::cmdOK_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdOK_Click"));
    if (!m_fraCredentials->isHidden()) {
        m_manager->SetUserName(m_txtUserName->text());
        m_manager->SetPassword(m_txtPassword->text());
        m_manager->SetUseFullVersion(m_chkUseCredentials->checkState() != Qt::Unchecked);
    }
    if (!m_fraProjectInfo->isHidden()) {
        m_manager->SetDatabaseFormat(m_optWordTrackerDatabase->isChecked() ? 0 : 1);
        m_manager->SetProject(m_cboProject->currentIndex() >= 0 ? m_cboProject->currentText() : QString());
    }
    accept();
}

void WordTrackerSettingsForm::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

void WordTrackerSettingsForm::closeEvent(QCloseEvent* event)
{
    m_cancelled = true;
    QDialog::closeEvent(event);
}

void WordTrackerSettingsForm::ShowCredentialSettings(QWidget* owner, CWordTrackerMgr& manager, bool& Cancelled)
{
    WordTrackerSettingsForm form(Face::Credentials, &manager, owner);
    ModalWait::Exec(form, "WordTrackerSettingsForm::ShowCredentialSettings");
    Cancelled = form.Cancelled();
}

void WordTrackerSettingsForm::ShowProjectSelection(QWidget* owner, CWordTrackerMgr& manager, bool& Cancelled)
{
    WordTrackerSettingsForm form(Face::Project, &manager, owner);
    ModalWait::Exec(form, "WordTrackerSettingsForm::ShowProjectSelection");
    Cancelled = form.Cancelled();
}

WordTrackerWindows::WordTrackerWindows(std::function<QWidget*()> owner, Opener opener)
    : m_owner(std::move(owner))
    , m_opener(std::move(opener))
{
}

void WordTrackerWindows::ShowCredentialSettings(CWordTrackerMgr& manager, bool& Cancelled)
{
    WordTrackerSettingsForm::ShowCredentialSettings(m_owner ? m_owner() : nullptr, manager, Cancelled);
}

void WordTrackerWindows::ShowProjectSelection(CWordTrackerMgr& manager, bool& Cancelled)
{
    WordTrackerSettingsForm::ShowProjectSelection(m_owner ? m_owner() : nullptr, manager, Cancelled);
}

bool WordTrackerWindows::OpenURL(const QString& url)
{
    return m_opener ? m_opener(url) : false;
}

#include "moc_word_tracker_settings_form.cpp"

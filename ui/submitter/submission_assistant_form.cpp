#include "ui/submitter/submission_assistant_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "submitter/guided_rules.h"
#include "ui/twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString AssistantModule = QStringLiteral("frmSubmissionAssistant.frm");

QString AssistantText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QLineEdit* AssistantBox(QWidget* parent, const char* name, QVBoxLayout* layout, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box);
    return box;
}

} // namespace

frmSubmissionAssistant::frmSubmissionAssistant(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    TraceScope trace(AssistantModule, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmSubmissionAssistant"));
    setWindowTitle(AssistantText(26400, "Submission Assistant "));

    auto* layout = new QVBoxLayout(this);
    lblIntro = new QLabel(AssistantText(26415, "Please fill out the following information for the Submission Assistant:"), this);
    lblIntro->setWordWrap(true);
    layout->addWidget(lblIntro);

    auto* body = new QHBoxLayout;
    auto* frames = new QVBoxLayout;
    auto* engine = new QGroupBox(AssistantText(26401, "Engine Properties"), this);
    auto* engineLayout = new QVBoxLayout(engine);
    txtEngineName = AssistantBox(engine, "txtEngineName", engineLayout, AssistantText(26405, "Engine Name:"));
    txtSubmissionURL =
        AssistantBox(engine, "txtSubmissionURL", engineLayout, AssistantText(26404, "URL to the submission page:"));
    frames->addWidget(engine);
    auto* optional = new QGroupBox(AssistantText(26408, "Optional Properties"), this);
    auto* optionalLayout = new QVBoxLayout(optional);
    txtHelpURL = AssistantBox(optional, "txtHelpURL", optionalLayout,
                              AssistantText(26414, "URL to the help or guide for submitting to this engine (optional):"));
    txtTitleLimit =
        AssistantBox(optional, "txtTitleLimit", optionalLayout, AssistantText(26413, "Title Character Limit (optional):"));
    txtDescLimit = AssistantBox(optional, "txtDescLimit", optionalLayout,
                                AssistantText(26412, "Description Character Limit (optional):"));
    frames->addWidget(optional);
    body->addLayout(frames, 1);

    auto* buttons = new QVBoxLayout;
    cmdOK = new QPushButton(AssistantText(26407, "OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(AssistantText(26406, "Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(Twips::TwipsToPixelsX(6600));

    for (QLineEdit* box : {txtEngineName, txtSubmissionURL, txtHelpURL, txtTitleLimit, txtDescLimit})
        connect(box, &QLineEdit::textChanged, this, [this] { m_bChanged = true; });
    connect(cmdOK, &QPushButton::clicked, this, &frmSubmissionAssistant::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSubmissionAssistant::cmdCancel_Click);
    m_bChanged = false;
}

void frmSubmissionAssistant::ShowModal(QWidget* owner, const QString& name, const CustomEngineConfig::Values* fill,
                                       QString& engineName, QString& submissionURL)
{
    frmSubmissionAssistant dialog(owner);
    if (fill)
        dialog.Fill(name, *fill);
    ModalWait::Exec(dialog, "frmSubmissionAssistant::ShowModal");
    engineName = dialog.EngineName();
    submissionURL = dialog.SubmissionURL();
}

void frmSubmissionAssistant::Fill(const QString& name, const CustomEngineConfig::Values& values)
{
    txtEngineName->setText(name);
    txtSubmissionURL->setText(values.SubmissionURL);
    txtHelpURL->setText(values.HelpURL);
    txtTitleLimit->setText(values.TitleLimit);
    txtDescLimit->setText(values.DescriptionLimit);
    m_bChanged = true;
}

void frmSubmissionAssistant::cmdOK_Click()
{
    if (!m_bChanged) {
        accept();
        return;
    }
    QString name = txtEngineName->text();
    QString submissionURL = txtSubmissionURL->text();
    QString helpURL = txtHelpURL->text();
    QString message;
    QString title;
    const bool accepted = GuidedRules::AcceptAssistantInput(name, submissionURL, helpURL, &message, &title);
    txtEngineName->setText(name);
    if (!accepted) {
        txtSubmissionURL->setText(submissionURL);
        Prompt::Message(message, PromptButtons::Ok, PromptIcon::None, title);
        return;
    }
    txtSubmissionURL->setText(submissionURL);
    txtHelpURL->setText(helpURL);
    UpdateCustomEngineConfig(name);
    accept();
}

void frmSubmissionAssistant::cmdCancel_Click()
{
    reject();
}

void frmSubmissionAssistant::UpdateCustomEngineConfig(const QString& name)
{
    const CustomEngineConfig::Values values{txtSubmissionURL->text(), txtHelpURL->text(), txtTitleLimit->text(),
                                            txtDescLimit->text()};
    if (CustomEngineConfig::Update(name, values)) {
        m_sSubmissionURL = values.SubmissionURL;
        m_sEngineName = name;
    }
}

#include "moc_submission_assistant_form.cpp"

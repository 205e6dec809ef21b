/*
 * Asks whether to hang up and collects the choice for future disconnects in the same modal run.
 * ConfirmDisconnect stores the caller's choice, lets Form_Load show it, and blocks until the
 * window closes. Meanwhile the button slots set the hang-up flag and done() records the selected
 * option. Both results travel in members rather than in the dialog's result code, so they are read
 * only after the modal call returns.
 */
#include "ui/reporter/disconnect_form.h"

#include "core/common_module.h"
#include "platform/screen_helper.h"
#include "reporter/disconnect_prompt.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

DisconnectForm::DisconnectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDisconnect"));
    setWindowTitle(CommonModule::GetLocalizedString(23600, QStringLiteral("Disconnect")));

    cmdHangUp = new QPushButton(CommonModule::GetLocalizedString(23604, QStringLiteral("&Hang Up")), this);
    cmdHangUp->setObjectName(QStringLiteral("cmdHangUp"));
    cmdHangUp->setDefault(true);
    cmdStayConnected = new QPushButton(CommonModule::GetLocalizedString(23605, QStringLiteral("&Stay Connected")), this);
    cmdStayConnected->setObjectName(QStringLiteral("cmdStayConnected"));
    Label1 = new QLabel(CommonModule::GetLocalizedString(23606, QStringLiteral("In the future:")), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // The position in this table is the array index, the group id and the column of the option.
    // ChoiceOnClose takes its three flags in the same order, so reordering the rows changes the
    // meaning of the answer.
    const struct {
        qint32 id;
        const char* text;
    } options[3] = {{23603, "Continue to Prompt"}, {23602, "Stay Connected"}, {23601, "Hang up"}};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptPrompt[i] = new QRadioButton(CommonModule::GetLocalizedString(options[i].id, QString::fromLatin1(options[i].text)),
                                        this);
        OptPrompt[i]->setObjectName(QStringLiteral("OptPrompt%1").arg(i));
        group->addButton(OptPrompt[i], i);
    }
    OptPrompt[0]->setChecked(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(cmdHangUp, 0, 0);
    layout->addWidget(cmdStayConnected, 0, 2);
    layout->addWidget(Label1, 1, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(OptPrompt[i], 2, i);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdHangUp, &QPushButton::clicked, this, &DisconnectForm::cmdHangUp_Click);
    connect(cmdStayConnected, &QPushButton::clicked, this, &DisconnectForm::cmdStayConnected_Click);
}

bool DisconnectForm::ConfirmDisconnect(qint16& nPrompt)
{
    // Cleared on each run, so an earlier "yes" can't carry over when the form is shown again.
    m_bHangUp = false;
    m_nPrompt = nPrompt;
    // Form_Load selects the option from m_nPrompt, so the member has to be set first.
    Form_Load();
    WindowProcs::ShowModalForm(this);
    nPrompt = m_nPrompt;
    return m_bHangUp;
}

void DisconnectForm::Form_Load()
{
    WindowProcs::PlaceWindow(this, parentWidget() != nullptr ? parentWidget() : QApplication::activeWindow());
    OptPrompt[DisconnectPrompt::OptionToSelect(m_nPrompt)]->setChecked(true);
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
}

void DisconnectForm::done(int result)
{
    // Every way of closing passes here: the buttons, Esc and the close box.
    m_nPrompt = DisconnectPrompt::ChoiceOnClose(OptPrompt[0]->isChecked(), OptPrompt[1]->isChecked(),
                                                OptPrompt[2]->isChecked());
    QDialog::done(result);
}

void DisconnectForm::cmdHangUp_Click()
{
    // Only this slot sets the flag; Esc, the close box and the other button leave it false.
    m_bHangUp = true;
    accept();
}

void DisconnectForm::cmdStayConnected_Click()
{
    reject();
}

#include "moc_disconnect_form.cpp"

/*
 * Turns prompt requests into Qt dialogs, runs them modally and translates the button that closed
 * them back into the caller's terms. A message or custom request builds its box, hands it to
 * ModalWait::Exec and then reads the result from the box while it still exists. Building and
 * reading are linked by a dynamic property set on the answer buttons: the answer itself in
 * standard boxes, a 1-based number in custom ones. No state is kept between requests, so a box has
 * to be read by the reader that matches its builder.
 */
#include "ui/qt_prompt_backend.h"
#include "ui/modal_wait.h"

#include "platform/app_identity.h"
#include "platform/localizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char* const AnswerProperty = "promptAnswer";
const char* const NumberProperty = "promptButtonNumber";

// Null when none of the application's windows is active; the dialog then opens without a parent.
QWidget* ActiveParent()
{
    return QApplication::activeWindow();
}

// The role lets the platform's style place the button, so the order on screen can differ from the
// order of Prompt::AnswersOf.
QMessageBox::ButtonRole RoleOf(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::AcceptRole;
    case PromptAnswer::Cancel: return QMessageBox::RejectRole;
    case PromptAnswer::Abort: return QMessageBox::RejectRole;
    case PromptAnswer::Retry: return QMessageBox::AcceptRole;
    case PromptAnswer::Ignore: return QMessageBox::AcceptRole;
    case PromptAnswer::Yes: return QMessageBox::YesRole;
    case PromptAnswer::No: return QMessageBox::NoRole;
    case PromptAnswer::None: break;
    }
    return QMessageBox::ActionRole;
}

QMessageBox::Icon IconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The answer a standard box gives when it is closed without a button.
PromptAnswer ClosedAnswer(PromptButtons buttons)
{
    const QList<PromptAnswer> answers = Prompt::AnswersOf(buttons);
    // Cancel wins wherever the set offers it, so closing a box with Retry and Cancel counts as
    // Cancel.
    if (answers.contains(PromptAnswer::Cancel))
        return PromptAnswer::Cancel;
    // A lone button leaves no choice: closing a box that only has OK answers Ok.
    if (answers.size() == 1)
        return answers.first();
    // Several answers without a Cancel among them leave the decision to Prompt.
    return Prompt::SafeAnswer(buttons);
}

// Gives a standard box a Help button that opens the topic and leaves the box
// open. The box's button row ends the box on a click of any of its buttons;
// the Help button is laid out in that row but its clicks go to the help
// alone, never to the row.
void AddHelpButton(QMessageBox* box, const PromptHelp& help)
{
    QPushButton* button = box->addButton(QMessageBox::tr("Help"), QMessageBox::HelpRole);
    button->setObjectName(QStringLiteral("promptHelp"));
    // With auto-default on, the button would take over the Enter key whenever it has the focus.
    button->setAutoDefault(false);
    if (QWidget* row = button->parentWidget())
        QObject::disconnect(button, nullptr, row, nullptr);
    // The topic is captured by value because the click comes after this function has returned. The
    // box as context object ends the connection when the box is destroyed.
    QObject::connect(button, &QPushButton::clicked, box, [help] { Prompt::ShowHelp(help); });
}

} // namespace

QString QtPromptBackend::ButtonText(PromptAnswer answer)
{
    const Localizer& texts = Localizer::Instance();
    switch (answer) {
    case PromptAnswer::Ok: return texts.Text(4893, QStringLiteral("&OK"));
    case PromptAnswer::Cancel: return texts.Text(3220, QStringLiteral("&Cancel"));
    case PromptAnswer::Abort: return texts.Text(2513, QStringLiteral("&Abort"));
    case PromptAnswer::Retry: return texts.Text(2512, QStringLiteral("&Retry"));
    // This text comes from Qt's own translations, unlike the others, which come from the
    // Localizer.
    case PromptAnswer::Ignore: return QMessageBox::tr("&Ignore");
    case PromptAnswer::Yes: return texts.Text(8736, QStringLiteral("&Yes"));
    case PromptAnswer::No: return texts.Text(8737, QStringLiteral("&No"));
    case PromptAnswer::None: break;
    }
    return {};
}

QString QtPromptBackend::TitleOrDefault(const QString& title)
{
    return title.isEmpty() ? AppIdentity::Instance().DisplayName() : title;
}

std::unique_ptr<QMessageBox> QtPromptBackend::BuildMessageBox(const QString& text, PromptButtons buttons,
                                                              PromptIcon icon, const QString& title,
                                                              int defaultButton, QWidget* parent,
                                                              const PromptHelp& help)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(TitleOrDefault(title));
    box->setText(text);
    box->setIcon(IconOf(icon));
    const QList<PromptAnswer> answers = Prompt::AnswersOf(buttons);
    QPushButton* escape = nullptr;
    for (int i = 0; i < answers.size(); ++i) {
        const PromptAnswer answer = answers.at(i);
        QPushButton* button = box->addButton(ButtonText(answer), RoleOf(answer));
        button->setProperty(AnswerProperty, int(answer));
        // defaultButton counts from 1 in the order of the answers: with three answers, 3 picks the
        // last. 0 or a number past the end matches no button and leaves the default to Qt.
        if (i + 1 == defaultButton)
            box->setDefaultButton(button);
        // Escape and the close box press the button whose answer MessageAnswer falls back to, so
        // both ways of closing agree.
        if (answer == ClosedAnswer(buttons))
            escape = button;
    }
    if (escape)
        box->setEscapeButton(escape);
    if (help.IsSet())
        AddHelpButton(box.get(), help);
    return box;
}

PromptAnswer QtPromptBackend::MessageAnswer(const QMessageBox& box, PromptButtons buttons)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked) {
        // A button that was never given the property yields an invalid QVariant. That keeps the
        // Help button from being read as answer 0.
        const QVariant answer = clicked->property(AnswerProperty);
        if (answer.isValid())
            return PromptAnswer(answer.toInt());
    }
    return ClosedAnswer(buttons);
}

std::unique_ptr<QMessageBox> QtPromptBackend::BuildCustomBox(const QString& text, const QString& title,
                                                             const QStringList& buttonTexts,
                                                             const QString& checkBoxText,
                                                             int checkBoxValue, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(TitleOrDefault(title));
    box->setText(text);
    const QStringList texts = buttonTexts.isEmpty() ? QStringList{ButtonText(PromptAnswer::Ok)} : buttonTexts;
    QPushButton* last = nullptr;
    for (int i = 0; i < texts.size(); ++i) {
        // Every button gets the same role, so the box keeps the caller's order.
        QPushButton* button = box->addButton(texts.at(i), QMessageBox::ActionRole);
        // Numbers start at 1 so that 0 stays free for "no button" in CustomAnswer.
        button->setProperty(NumberProperty, i + 1);
        if (i == 0)
            box->setDefaultButton(button);
        last = button;
    }
    // With three buttons Escape therefore reports 3. With a single one the same button is both the
    // default and the one Escape presses.
    box->setEscapeButton(last);
    if (!checkBoxText.isEmpty()) {
        auto* check = new QCheckBox(checkBoxText);
        check->setChecked(checkBoxValue != 0);
        // The message box takes ownership of the check box, so it is created without a parent and
        // not deleted here.
        box->setCheckBox(check);
    }
    return box;
}

int QtPromptBackend::CustomAnswer(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    return clicked ? clicked->property(NumberProperty).toInt() : 0;
}

int QtPromptBackend::CheckBoxValue(const QMessageBox& box)
{
    const QCheckBox* check = box.checkBox();
    return check && check->isChecked() ? 1 : 0;
}

PromptAnswer QtPromptBackend::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                      const QString& title, int defaultButton, const PromptHelp& help)
{
    std::unique_ptr<QMessageBox> box =
        BuildMessageBox(text, buttons, icon, title, defaultButton, ActiveParent(), help);
    ModalWait::Exec(*box, "QtPromptBackend::Message");
    // The clicked button belongs to the box, so the answer is read before the box goes out of
    // scope.
    return MessageAnswer(*box, buttons);
}

QString QtPromptBackend::Input(const QString& text, const QString& title, const QString& defaultText,
                               bool* ok)
{
    QInputDialog dialog(ActiveParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(TitleOrDefault(title));
    dialog.setLabelText(text);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(ButtonText(PromptAnswer::Ok));
    dialog.setCancelButtonText(ButtonText(PromptAnswer::Cancel));
    const bool accepted = ModalWait::Exec(dialog, "QtPromptBackend::Input") == QDialog::Accepted;
    // An empty result can mean a cancelled dialog or an empty entry; only this flag tells them
    // apart. Callers that don't care may pass null.
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

int QtPromptBackend::ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                                const QString& checkBoxText, int* checkBoxValue)
{
    std::unique_ptr<QMessageBox> box = BuildCustomBox(text, title, buttonTexts, checkBoxText,
                                                      checkBoxValue ? *checkBoxValue : 0, ActiveParent());
    ModalWait::Exec(*box, "QtPromptBackend::ShowCustom");
    // The state is written back however the box closed, Escape included. Without a check box the
    // caller's value stays as it was, instead of being reset to 0.
    if (checkBoxValue && !checkBoxText.isEmpty())
        *checkBoxValue = CheckBoxValue(*box);
    return CustomAnswer(*box);
}

#pragma once

#include "platform/prompt.h"

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

// The PromptBackend that shows Qt dialogs to a person. The boxes are built by
// hand (not through QMessageBox's static helpers) so that their buttons carry
// the program's own localised texts and so that a test can build one, show it
// without a modal loop and look at it.
class QtPromptBackend : public PromptBackend {
public:
    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                         const QString& title, int defaultButton, const PromptHelp& help) override;
    QString Input(const QString& text, const QString& title, const QString& defaultText,
                  bool* ok) override;
    int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                   const QString& checkBoxText, int* checkBoxValue) override;

    // The standard box, ready to show. Each button carries its answer. With a
    // help topic the box ends with a Help button (named "promptHelp") that
    // opens the topic through Prompt::ShowHelp and leaves the box open.
    static std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, PromptButtons buttons,
                                                        PromptIcon icon, const QString& title,
                                                        int defaultButton, QWidget* parent = nullptr,
                                                        const PromptHelp& help = {});
    // The answer of a standard box after it closed (the cancelling answer of
    // its button set when it was closed without a button).
    static PromptAnswer MessageAnswer(const QMessageBox& box, PromptButtons buttons);

    // The custom box, ready to show: the caller's button texts in order (one
    // "OK" button when there are none), the check box when checkBoxText is not
    // empty, checked when checkBoxValue is 1. The last button is the one that
    // Escape presses.
    static std::unique_ptr<QMessageBox> BuildCustomBox(const QString& text, const QString& title,
                                                       const QStringList& buttonTexts,
                                                       const QString& checkBoxText, int checkBoxValue,
                                                       QWidget* parent = nullptr);
    // The 1-based number of the button pressed in a custom box, 0 for none.
    static int CustomAnswer(const QMessageBox& box);
    // The state of a custom box's check box (0/1; 0 without one).
    static int CheckBoxValue(const QMessageBox& box);

    // The button text of a standard answer in the current language.
    static QString ButtonText(PromptAnswer answer);
    // The title used when the caller gives none: the program's name.
    static QString TitleOrDefault(const QString& title);
};

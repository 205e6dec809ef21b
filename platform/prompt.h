#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Button sets of a standard message box.
enum class PromptButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class PromptIcon { None, Critical, Question, Exclamation, Information };
// Values of the answers as the system numbers them.
enum class PromptAnswer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The help topic behind a box's Help button. The button opens the topic and
// leaves the box open: it answers nothing, the person still chooses one of the
// box's buttons. A box without a topic has no Help button.
struct PromptHelp {
    QString helpFile; // empty: the program's own help
    qint32 topic = 0; // the topic's context id
    bool IsSet() const { return topic > 0; }
};

// What shows the questions: the real backend opens Qt dialogs, tests install a
// ScriptedPrompt. Prompt decides unattended answers itself, so a backend is
// only asked when a person is there to answer.
class PromptBackend {
public:
    virtual ~PromptBackend() = default;
    // help: the topic of the box's Help button (none when not set); pressing
    // it calls Prompt::ShowHelp and keeps the box open.
    virtual PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                 const QString& title, int defaultButton, const PromptHelp& help) = 0;
    // Returns the text entered; *ok false when cancelled.
    virtual QString Input(const QString& text, const QString& title, const QString& defaultText,
                          bool* ok) = 0;
    // Returns the 1-based number of the button pressed (0 when the box was closed
    // otherwise); *checkBoxValue is 0/1 in and out when a check box is shown.
    virtual int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                           const QString& checkBoxText, int* checkBoxValue) = 0;
};

// Message boxes, input boxes and the custom box for every window. No window opens
// a modal QMessageBox itself; everything goes through here so that tests can
// script the answers and unattended runs never wait for a person.
class Prompt {
public:
    // A standard message box. defaultButton is 1-based. In unattended mode the question is
    // logged and answered with unattendedAnswer when given, otherwise with the answer that
    // changes nothing (No, then Abort, then Cancel, then Ok).
    static PromptAnswer Message(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                                PromptIcon icon = PromptIcon::None, const QString& title = {},
                                int defaultButton = 1,
                                PromptAnswer unattendedAnswer = PromptAnswer::None);
    // A standard message box with a Help button that opens the help topic (the
    // box stays open meanwhile). Unattended as Message: no help is shown.
    static PromptAnswer MessageWithHelp(const QString& text, PromptButtons buttons, PromptIcon icon,
                                        const QString& title, const PromptHelp& help, int defaultButton = 1,
                                        PromptAnswer unattendedAnswer = PromptAnswer::None);
    // Input box: returns the text; *ok false when cancelled (unattended: cancelled).
    static QString Input(const QString& text, const QString& title, const QString& defaultText,
                         bool* ok = nullptr);
    // The custom box: buttons with the caller's texts, optional check box (checkBoxText not
    // empty). Returns the 1-based number of the button pressed; *checkBoxValue is 0/1 in and out.
    // Unattended: unattendedChoice (default: the last button, taken as the cancelling one).
    static int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                          const QString& checkBoxText = {}, int* checkBoxValue = nullptr,
                          int unattendedChoice = 0);

    static void SetUnattended(bool unattended);
    static bool Unattended();
    // Tests and the app replace the backend (the real one shows Qt dialogs).
    static void SetBackend(std::shared_ptr<PromptBackend> backend); // nullptr: the real one
    // What makes the real backend: the window layer installs the one that shows Qt
    // dialogs (ui/qt_backends.h). Without it every question gets the answer that
    // changes nothing.
    static void SetDefaultBackend(std::function<std::shared_ptr<PromptBackend>()> factory);
    static std::shared_ptr<PromptBackend> Backend();

    // What a Help button opens: the window layer installs the program's help
    // (ui/qt_backends.h). ShowHelp answers false when nothing could show it.
    using HelpOpener = std::function<bool(const QString& helpFile, qint32 topic)>;
    static void SetHelpOpener(HelpOpener opener);
    static bool ShowHelp(const PromptHelp& help);

    // The answer that changes nothing for a button set: No, then Abort, then
    // Cancel, then Ok.
    static PromptAnswer SafeAnswer(PromptButtons buttons);
    // The answers of a button set in the order the buttons appear.
    static QList<PromptAnswer> AnswersOf(PromptButtons buttons);
};

/*
 * Puts questions to the user through a replaceable backend, or answers them itself in an
 * unattended run. Each asking method tests the unattended flag first; if it is set, the method
 * logs the question with its answer and returns without touching the backend. Otherwise Backend()
 * supplies the installed one, or creates a default at first use. Flag, backend, factory and help
 * opener are shared by the whole process and have no lock.
 */
#include "platform/prompt.h"

#include "platform/trace_log.h"

namespace {

bool g_unattended = false;

// A static inside a function is built at the first call, so the slot is usable even while other
// files' globals are still being initialised. The other slots below work the same way.
std::shared_ptr<PromptBackend>& BackendSlot()
{
    static std::shared_ptr<PromptBackend> backend;
    return backend;
}

QString AnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::None: return QStringLiteral("None");
    case PromptAnswer::Ok: return QStringLiteral("Ok");
    case PromptAnswer::Cancel: return QStringLiteral("Cancel");
    case PromptAnswer::Abort: return QStringLiteral("Abort");
    case PromptAnswer::Retry: return QStringLiteral("Retry");
    case PromptAnswer::Ignore: return QStringLiteral("Ignore");
    case PromptAnswer::Yes: return QStringLiteral("Yes");
    case PromptAnswer::No: return QStringLiteral("No");
    }
    // Reached only by a value outside the enum, which is then logged as its number.
    return QString::number(int(answer));
}

// A question on one log line.
QString OneLine(const QString& text)
{
    QString line = text;
    // CR LF goes first, so that a pair becomes one blank and not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void LogUnattended(const QString& kind, const QString& title, const QString& text, const QString& answer)
{
    // The texts are filled in by a single arg call, so a "%1" inside a question is logged as it
    // stands and not taken for a placeholder.
    TraceLog::Instance().Note(QStringLiteral("Unattended %1 [%2] \"%3\" answered: %4")
                                  .arg(kind, OneLine(title), OneLine(text), answer));
}

} // namespace

QList<PromptAnswer> Prompt::AnswersOf(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return {PromptAnswer::Ok};
    case PromptButtons::OkCancel: return {PromptAnswer::Ok, PromptAnswer::Cancel};
    case PromptButtons::AbortRetryIgnore:
        return {PromptAnswer::Abort, PromptAnswer::Retry, PromptAnswer::Ignore};
    case PromptButtons::YesNoCancel: return {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
    case PromptButtons::YesNo: return {PromptAnswer::Yes, PromptAnswer::No};
    case PromptButtons::RetryCancel: return {PromptAnswer::Retry, PromptAnswer::Cancel};
    }
    return {PromptAnswer::Ok};
}

PromptAnswer Prompt::SafeAnswer(PromptButtons buttons)
{
    const QList<PromptAnswer> answers = AnswersOf(buttons);
    // The order decides where several fit: YesNoCancel gives No, AbortRetryIgnore gives Abort, and
    // RetryCancel gives Cancel. Only a lone Ok button falls through to Ok.
    for (PromptAnswer safe : {PromptAnswer::No, PromptAnswer::Abort, PromptAnswer::Cancel})
        if (answers.contains(safe))
            return safe;
    return PromptAnswer::Ok;
}

PromptAnswer Prompt::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                             const QString& title, int defaultButton, PromptAnswer unattendedAnswer)
{
    return MessageWithHelp(text, buttons, icon, title, {}, defaultButton, unattendedAnswer);
}

PromptAnswer Prompt::MessageWithHelp(const QString& text, PromptButtons buttons, PromptIcon icon,
                                     const QString& title, const PromptHelp& help, int defaultButton,
                                     PromptAnswer unattendedAnswer)
{
    if (g_unattended) {
        // None means that the caller named no answer of its own, so the one derived from the
        // buttons is used.
        const PromptAnswer answer =
            unattendedAnswer != PromptAnswer::None ? unattendedAnswer : SafeAnswer(buttons);
        LogUnattended(QStringLiteral("message"), title, text, AnswerName(answer));
        return answer;
    }
    const int count = int(AnswersOf(buttons).size());
    // Buttons count from 1. With YesNo, a default of 0 or 3 becomes 1, so the backend gets a
    // number that fits the buttons.
    if (defaultButton < 1 || defaultButton > count)
        defaultButton = 1;
    return Backend()->Message(text, buttons, icon, title, defaultButton, help);
}

QString Prompt::Input(const QString& text, const QString& title, const QString& defaultText, bool* ok)
{
    if (g_unattended) {
        LogUnattended(QStringLiteral("input"), title, text, QStringLiteral("Cancel"));
        if (ok)
            *ok = false;
        return {};
    }
    bool accepted = false;
    QString answer = Backend()->Input(text, title, defaultText, &accepted);
    if (ok)
        *ok = accepted;
    // A cancelled input gives an empty text whatever the backend returned. An accepted answer can
    // be empty too, so only ok tells them apart.
    return accepted ? answer : QString();
}

int Prompt::ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                       const QString& checkBoxText, int* checkBoxValue, int unattendedChoice)
{
    if (g_unattended) {
        const int count = int(buttonTexts.size());
        int choice = unattendedChoice;
        // Without a valid choice from the caller the last button is taken: 0 with three buttons
        // gives 3. With no buttons the choice is 1, logged as "OK". The check box value is left
        // untouched on this path.
        if (choice < 1 || choice > count)
            choice = count > 0 ? count : 1;
        const QString chosen = choice <= count ? buttonTexts.at(choice - 1) : QStringLiteral("OK");
        LogUnattended(QStringLiteral("question"), title, text,
                      QStringLiteral("%1 (%2)").arg(choice).arg(chosen));
        return choice;
    }
    // The backend works on a local copy limited to 0 or 1, and gets a null pointer when there is
    // no check box text. The caller's value is written back only if a check box was shown.
    int value = checkBoxValue ? (*checkBoxValue ? 1 : 0) : 0;
    const int answer = Backend()->ShowCustom(text, title, buttonTexts, checkBoxText,
                                             checkBoxText.isEmpty() ? nullptr : &value);
    if (checkBoxValue && !checkBoxText.isEmpty())
        *checkBoxValue = value;
    return answer;
}

void Prompt::SetUnattended(bool unattended)
{
    g_unattended = unattended;
}

bool Prompt::Unattended()
{
    return g_unattended;
}

void Prompt::SetBackend(std::shared_ptr<PromptBackend> backend)
{
    // An empty pointer clears the slot, and the next question creates the default backend again.
    BackendSlot() = std::move(backend);
}

namespace {

// Without a window layer no person can be asked: every question gets the
// answer that changes nothing, as in unattended runs.
class NoWindowPromptBackend : public PromptBackend {
public:
    PromptAnswer Message(const QString&, PromptButtons buttons, PromptIcon, const QString&, int,
                         const PromptHelp&) override
    {
        return Prompt::SafeAnswer(buttons);
    }
    QString Input(const QString&, const QString&, const QString&, bool* ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
    int ShowCustom(const QString&, const QString&, const QStringList& buttonTexts, const QString&, int*) override
    {
        // The last button's number, or 1 without buttons, matching the fallback in
        // Prompt::ShowCustom.
        return int(qMax<qsizetype>(buttonTexts.size(), 1));
    }
};

Prompt::HelpOpener& HelpOpenerSlot()
{
    static Prompt::HelpOpener opener;
    return opener;
}

std::function<std::shared_ptr<PromptBackend>()>& DefaultBackendFactory()
{
    static std::function<std::shared_ptr<PromptBackend>()> factory;
    return factory;
}

} // namespace

void Prompt::SetDefaultBackend(std::function<std::shared_ptr<PromptBackend>()> factory)
{
    DefaultBackendFactory() = std::move(factory);
}

std::shared_ptr<PromptBackend> Prompt::Backend()
{
    std::shared_ptr<PromptBackend>& slot = BackendSlot();
    // The factory runs at the first question that needs a backend, and its result is kept. A
    // factory set later therefore takes effect only once the slot has been emptied through
    // SetBackend.
    if (!slot)
        slot = DefaultBackendFactory() ? DefaultBackendFactory()() : std::make_shared<NoWindowPromptBackend>();
    return slot;
}

void Prompt::SetHelpOpener(HelpOpener opener)
{
    HelpOpenerSlot() = std::move(opener);
}

bool Prompt::ShowHelp(const PromptHelp& help)
{
    // False covers three cases: no help is set, no opener is installed (which is logged), or the
    // opener itself returned false.
    if (!help.IsSet())
        return false;
    const HelpOpener& opener = HelpOpenerSlot();
    if (!opener) {
        TraceLog::Instance().Note(QStringLiteral("Help %1 of %2: no help to show it").arg(help.topic).arg(help.helpFile));
        return false;
    }
    return opener(help.helpFile, help.topic);
}

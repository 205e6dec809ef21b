#include "platform/scripted_prompt.h"

#include <QDebug>

void ScriptedPrompt::QueueAnswer(PromptAnswer answer)
{
    Answer a;
    a.kind = Kind::Message;
    a.answer = answer;
    m_answers.push_back(a);
}

void ScriptedPrompt::QueueHelp()
{
    Answer a;
    a.kind = Kind::Help;
    m_answers.push_back(a);
}

void ScriptedPrompt::QueueInput(const QString& text)
{
    Answer a;
    a.kind = Kind::Input;
    a.text = text;
    a.ok = true;
    m_answers.push_back(a);
}

void ScriptedPrompt::QueueInputCancel()
{
    Answer a;
    a.kind = Kind::Input;
    a.ok = false;
    m_answers.push_back(a);
}

void ScriptedPrompt::QueueCustom(int button, int checkBoxValue)
{
    Answer a;
    a.kind = Kind::Custom;
    a.button = button;
    a.checkBoxValue = checkBoxValue;
    m_answers.push_back(a);
}

int ScriptedPrompt::UnexpectedCount() const
{
    int count = 0;
    for (const Question& q : m_questions)
        if (q.unexpected)
            ++count;
    return count;
}

void ScriptedPrompt::Clear()
{
    m_answers.clear();
    m_questions.clear();
}

// The next answer when it is of the kind asked for. An answer of another kind
// stays queued: the question is unexpected, and the test sees both the
// unexpected question and the answer left over.
bool ScriptedPrompt::TakeAnswer(Kind kind, Answer* answer)
{
    if (m_answers.empty() || m_answers.front().kind != kind) {
        qWarning("ScriptedPrompt: unexpected question (%s)",
                 m_answers.empty() ? "no answer queued" : "the next answer is for another kind of box");
        return false;
    }
    *answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

PromptAnswer ScriptedPrompt::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                     const QString& title, int defaultButton, const PromptHelp& help)
{
    Question q;
    q.kind = Kind::Message;
    q.text = text;
    q.title = title;
    q.buttons = buttons;
    q.icon = icon;
    q.defaultButton = defaultButton;
    q.help = help;
    // Help presses come first; the box stays open through each.
    bool helpWithoutButton = false;
    while (!m_answers.empty() && m_answers.front().kind == Kind::Help) {
        m_answers.pop_front();
        ++q.helpPresses;
        if (help.IsSet())
            Prompt::ShowHelp(help);
        else
            helpWithoutButton = true;
    }
    if (helpWithoutButton)
        qWarning("ScriptedPrompt: Help pressed on a box that has no Help button");
    Answer a;
    const bool answered = TakeAnswer(Kind::Message, &a);
    q.unexpected = !answered || helpWithoutButton;
    m_questions.append(q);
    return answered ? a.answer : PromptAnswer::None;
}

QString ScriptedPrompt::Input(const QString& text, const QString& title, const QString& defaultText,
                              bool* ok)
{
    Question q;
    q.kind = Kind::Input;
    q.text = text;
    q.title = title;
    q.defaultText = defaultText;
    Answer a;
    q.unexpected = !TakeAnswer(Kind::Input, &a);
    m_questions.append(q);
    const bool accepted = !q.unexpected && a.ok;
    if (ok)
        *ok = accepted;
    return accepted ? a.text : QString();
}

int ScriptedPrompt::ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                               const QString& checkBoxText, int* checkBoxValue)
{
    Question q;
    q.kind = Kind::Custom;
    q.text = text;
    q.title = title;
    q.buttonTexts = buttonTexts;
    q.checkBoxText = checkBoxText;
    Answer a;
    q.unexpected = !TakeAnswer(Kind::Custom, &a);
    m_questions.append(q);
    if (q.unexpected)
        return 0;
    if (checkBoxValue && a.checkBoxValue >= 0)
        *checkBoxValue = a.checkBoxValue ? 1 : 0;
    return a.button;
}

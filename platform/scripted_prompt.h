#pragma once

#include "platform/prompt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

// A PromptBackend for tests: answers come from a queue that the test fills in
// advance, and every question asked is recorded. A question for which the queue
// holds no fitting answer is recorded as unexpected and answered with None (0,
// cancelled input), so a test sees every box it did not plan for.
class ScriptedPrompt : public PromptBackend {
public:
    enum class Kind { Message, Input, Custom, Help };

    // One question as it was asked.
    struct Question {
        Kind kind = Kind::Message;
        QString text;
        QString title;
        PromptButtons buttons = PromptButtons::Ok; // Message
        PromptIcon icon = PromptIcon::None;        // Message
        int defaultButton = 1;                     // Message
        PromptHelp help;                           // Message: its Help button's topic
        int helpPresses = 0;                       // Message: times Help was pressed
        QString defaultText;                       // Input
        QStringList buttonTexts;                   // Custom
        QString checkBoxText;                      // Custom
        bool unexpected = false;                   // no fitting answer was queued
    };

    // Queue answers, in the order the questions will come.
    void QueueAnswer(PromptAnswer answer);
    // The person presses the box's Help button (the topic opens through
    // Prompt::ShowHelp and the box stays): queue the box's answer after it.
    // Help pressed on a box without one is unexpected.
    void QueueHelp();
    void QueueInput(const QString& text);   // the person types text and presses OK
    void QueueInputCancel();                // the person cancels the input box
    // The person presses custom button number `button` (1-based); when
    // checkBoxValue >= 0 the check box is left in that state (0/1).
    void QueueCustom(int button, int checkBoxValue = -1);

    const QList<Question>& Questions() const { return m_questions; }
    int QuestionCount() const { return int(m_questions.size()); }
    // Questions that found no fitting answer in the queue.
    int UnexpectedCount() const;
    // Answers queued but never asked for.
    int PendingCount() const { return int(m_answers.size()); }
    void Clear();

    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                         const QString& title, int defaultButton, const PromptHelp& help) override;
    QString Input(const QString& text, const QString& title, const QString& defaultText,
                  bool* ok) override;
    int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                   const QString& checkBoxText, int* checkBoxValue) override;

private:
    struct Answer {
        Kind kind = Kind::Message;
        PromptAnswer answer = PromptAnswer::None;
        QString text;
        bool ok = true;
        int button = 0;
        int checkBoxValue = -1;
    };
    bool TakeAnswer(Kind kind, Answer* answer);

    std::deque<Answer> m_answers;
    QList<Question> m_questions;
};

/*
 * Watches the program's nested waits, records each place once, and at one chosen place posts one
 * action into the wait that is about to begin. A test calls ActAt, runs the program, and checks
 * the outcome; ExpectTheWaitsOf compares a recorded run with its table. WaitingPrompt adds the
 * waits of message boxes, which scripted answers alone would not produce.
 */
#include "tests/support/wait_sweep.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>

const char* WaitSweep::Name(Action action)
{
    switch (action) {
    case Action::LetItEnd:
        return "LetItEnd";
    case Action::AnswerBox:
        return "AnswerBox";
    case Action::PressStop:
        return "PressStop";
    case Action::CloseWindow:
        return "CloseWindow";
    case Action::ChooseExit:
        return "ChooseExit";
    case Action::StartAgain:
        return "StartAgain";
    }
    return "?";
}

std::vector<WaitSweep::Action> WaitSweep::ActionsAt(NestedWait::Kind kind)
{
    if (kind == NestedWait::Kind::Modal)
        return {Action::LetItEnd, Action::AnswerBox};
    return {Action::LetItEnd, Action::PressStop, Action::CloseWindow, Action::ChooseExit, Action::StartAgain};
}

WaitSweep::WaitSweep()
{
    // The observer is a single process-wide slot, which the destructor empties; two sweeps must
    // not be alive together.
    NestedWait::SetObserver(this);
}

WaitSweep::~WaitSweep()
{
    NestedWait::SetObserver(nullptr);
}

void WaitSweep::ActAt(const std::string& place, Action action, Doer doer)
{
    m_place = place;
    m_action = action;
    m_doer = std::move(doer);
    // Arms the action again but does not forget the places seen, so ActAt must be called before
    // the run first reaches the place.
    m_acted = false;
}

void WaitSweep::Reached(const NestedWait::Place& place)
{
    const std::string name = place.name;
    const bool first = m_seen.insert(name).second;
    if (first)
        m_reached.push_back({name, place.kind});
    // The name must match exactly. An empty place never matches, which makes a sweep without ActAt
    // a pure recording.
    if (first && !m_acted && !m_place.empty() && name == m_place) {
        m_acted = true;
        // A copy, so that a swap to AnswerBox below leaves the chosen action as it was.
        Action action = m_action;
        // Behind a modal box the person can only answer the box.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && place.kind != NestedWait::Kind::Modal && action != Action::LetItEnd)
            action = Action::AnswerBox;
        if (action == Action::AnswerBox) {
            // The window may be gone by the time the timer fires; the guarded pointer is then null
            // and nothing is done.
            QPointer<QObject> window = place.window;
            QTimer::singleShot(0, [window] {
                // A scripted box (no window of its own) answers itself.
                if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                    dialog->reject();
            });
        } else if (action != Action::LetItEnd) {
            // The timer keeps its own copy of the function, so it can still run after the sweep
            // has ended or been given another one.
            Doer doer = m_doer;
            QTimer::singleShot(0, [doer, action] {
                if (doer)
                    doer(action);
            });
        }
    }
    // Waits inside waits inside waits: a handler entered again and again.
    if (NestedWait::Depth() > MaxDepth)
        ADD_FAILURE() << "waits nested " << NestedWait::Depth() << " deep at " << name;
    if (m_everyReach)
        m_everyReach(place);
}

WaitingPrompt::WaitingPrompt(std::shared_ptr<PromptBackend> answers)
    : m_answers(std::move(answers))
{
}

void WaitingPrompt::Wait(const QString& title)
{
    const std::string place = "Prompt: " + title.toStdString();
    // The timer is set before the loop starts and alone ends it here, as no window is passed on:
    // an AnswerBox action finds no dialog to close.
    QEventLoop loop;
    QTimer::singleShot(m_openMs, &loop, &QEventLoop::quit);
    NestedWait::Exec(loop, place.c_str(), nullptr, NestedWait::Kind::Modal);
}

PromptAnswer WaitingPrompt::Message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                    const QString& title, int defaultButton, const PromptHelp& help)
{
    Wait(title);
    return m_answers->Message(text, buttons, icon, title, defaultButton, help);
}

QString WaitingPrompt::Input(const QString& text, const QString& title, const QString& defaultText, bool* ok)
{
    Wait(title);
    return m_answers->Input(text, title, defaultText, ok);
}

int WaitingPrompt::ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                              const QString& checkBoxText, int* checkBoxValue)
{
    Wait(title);
    return m_answers->ShowCustom(text, title, buttonTexts, checkBoxText, checkBoxValue);
}

void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << c.place << " / " << WaitSweep::Name(c.action);
}

// GoogleTest accepts only letters, digits and underscores in a case name, and no duplicates. The
// index keeps apart names that turn out alike: case 3 at "Prompt: Save" with AnswerBox becomes
// "3_Prompt__Save_AnswerBox".
std::string SweepCaseName(const testing::TestParamInfo<SweepCase>& info)
{
    std::string name = info.param.place + "_" + WaitSweep::Name(info.param.action);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return std::to_string(info.index) + "_" + name;
}

void ExpectTheWaitsOf(const WaitSweep& sweep, const SweepPlace* places, std::size_t count, const char* table)
{
    std::ostringstream reached;
    std::vector<std::string> got;
    for (const WaitSweep::Reach& r : sweep.Reached()) {
        got.push_back(r.place);
        reached << "    {\"" << r.place << "\", Kind::"
                << (r.kind == NestedWait::Kind::Events ? "Events" : r.kind == NestedWait::Kind::Loop ? "Loop" : "Modal")
                << "},\n";
    }
    std::vector<std::string> want;
    for (std::size_t i = 0; i < count; ++i)
        want.push_back(places[i].name);
    // Both sides are sorted, so a different order of reach does not fail the check, but a missing,
    // extra or doubled name does. Kinds are only printed, not compared.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "the waits reached (" << table << "):\n" << reached.str();
}

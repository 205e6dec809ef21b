#pragma once

#include "platform/nested_wait.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The re-entrancy sweep: at the program's named waits (platform/nested_wait.h)
// it does what a person, a timer or a transfer is likely to do while the
// program waits there, and the test then checks that the program came through.
//
// A run is first recorded: every place it reaches, in the order of first
// reach. Then each case runs afresh and acts once, at the first reach of its
// place, from inside the wait: the action is posted before the wait begins, so
// the wait's own pass of the event loop runs it.
class WaitSweep : public NestedWait::Observer {
public:
    enum class Action {
        LetItEnd,    // nothing from the person: pending transfers, timers and watches end first
        AnswerBox,   // the modal box or dialog that waits is answered (closed without choosing)
        PressStop,   // the window's Stop
        CloseWindow, // the close box of the window that waits
        ChooseExit,  // File > Exit of the main window
        StartAgain,  // the same mission started again
    };
    static const char* Name(Action action);
    // What can really happen at a wait: behind a modal box only the box can be
    // answered; elsewhere the person can reach every window.
    static std::vector<Action> ActionsAt(NestedWait::Kind kind);

    struct Reach {
        std::string place;
        NestedWait::Kind kind = NestedWait::Kind::Events;
    };

    // The person's part: what each action does on the windows under test.
    using Doer = std::function<void(Action)>;

    WaitSweep();
    ~WaitSweep() override;
    WaitSweep(const WaitSweep&) = delete;
    WaitSweep& operator=(const WaitSweep&) = delete;

    // Acts at the first reach of place (with a modal box open anywhere, the
    // person can only answer it).
    void ActAt(const std::string& place, Action action, Doer doer);
    // Every reach fails the test when more than this many waits are open.
    static constexpr int MaxDepth = 3;
    // Called at every reach, after the action was posted (checks that must
    // hold at every wait: no second run of the mission, say).
    void SetEveryReach(std::function<void(const NestedWait::Place&)> check) { m_everyReach = std::move(check); }

    const std::vector<Reach>& Reached() const { return m_reached; }
    bool Acted() const { return m_acted; }

    void Reached(const NestedWait::Place& place) override;

private:
    std::vector<Reach> m_reached;
    std::set<std::string> m_seen;
    std::string m_place;
    Action m_action = Action::LetItEnd;
    Doer m_doer;
    bool m_acted = false;
    std::function<void(const NestedWait::Place&)> m_everyReach;
};

// A prompt backend that waits as a real box does: while the question is open,
// the event loop runs (transfers end, timers fire) through a named modal wait,
// "Prompt: <title>", and then the answer is taken from the scripted backend
// behind it. Its wait is short: one pass, and more while the sweep asks for
// what is pending to end.
class WaitingPrompt : public PromptBackend {
public:
    explicit WaitingPrompt(std::shared_ptr<PromptBackend> answers);

    PromptAnswer Message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title,
                         int defaultButton, const PromptHelp& help) override;
    QString Input(const QString& text, const QString& title, const QString& defaultText, bool* ok) override;
    int ShowCustom(const QString& text, const QString& title, const QStringList& buttonTexts,
                   const QString& checkBoxText, int* checkBoxValue) override;

    // The real-time milliseconds a box stays open (the event loop runs meanwhile).
    void SetOpenMs(int ms) { m_openMs = ms; }

private:
    void Wait(const QString& title);

    std::shared_ptr<PromptBackend> m_answers;
    int m_openMs = 20;
};

// A road's table of waits: the places a run reaches, in the order it first
// reaches them. When the program gains or loses a wait on the road, the
// table changes with it.
struct SweepPlace {
    const char* name;
    NestedWait::Kind kind;
};

// One case of a road: an action at a place.
struct SweepCase {
    std::string place;
    WaitSweep::Action action;
};
void PrintTo(const SweepCase& c, std::ostream* out);
std::string SweepCaseName(const testing::TestParamInfo<SweepCase>& info);

// Every action that can happen at each place of the table.
template <std::size_t N>
std::vector<SweepCase> SweepCases(const SweepPlace (&places)[N])
{
    std::vector<SweepCase> cases;
    for (const SweepPlace& place : places)
        for (WaitSweep::Action action : WaitSweep::ActionsAt(place.kind))
            cases.push_back({place.name, action});
    return cases;
}

// The places reached are those of the table (a failure prints the table the
// run would need, for the file named).
void ExpectTheWaitsOf(const WaitSweep& sweep, const SweepPlace* places, std::size_t count, const char* table);
template <std::size_t N>
void ExpectTheWaitsOf(const WaitSweep& sweep, const SweepPlace (&places)[N], const char* table)
{
    ExpectTheWaitsOf(sweep, places, N, table);
}

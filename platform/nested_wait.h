#pragma once

#include <QEventLoop>

class QObject;

// Every place where the program waits inside a call (a pass of the event loop,
// a local event loop, a modal dialog or box) goes through here, naming itself
// and the window it waits for. While the program waits there a person can press
// Stop, close a window or choose Exit, and timers and transfers can end: the
// handlers of all of them run inside the call. Tests install an observer that
// acts at each place as a person would, so that every such wait is tried.
class NestedWait {
public:
    enum class Kind {
        Events, // one pass of the event loop inside a long piece of work
        Loop,   // a local event loop until something answers
        Modal,  // a modal dialog, box or file dialog: only it takes input
    };
    struct Place {
        const char* name = "";
        Kind kind = Kind::Events;
        QObject* window = nullptr; // the window that waits, where there is one
    };

    class Observer {
    public:
        virtual ~Observer() = default;
        // Called just before the wait begins, on the GUI thread.
        virtual void Reached(const Place& place) = 0;
    };

    // One pass of the event loop.
    static void ProcessEvents(const char* place, QObject* window = nullptr);
    static void ProcessEvents(const char* place, QEventLoop::ProcessEventsFlags flags, int maxTimeMs,
                              QObject* window = nullptr);
    // Runs a local event loop until it quits; returns what exec() returns. A loop
    // that stands for a modal window is of kind Modal.
    static int Exec(QEventLoop& loop, const char* place, QObject* window = nullptr, Kind kind = Kind::Loop);
    // A wait that the caller runs itself (the window layer's modal dialogs,
    // ui/modal_wait.h) is open for the life of one of these: the observer is
    // told at its start.
    class Waiting {
    public:
        explicit Waiting(const Place& place);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    // How many waits are open around the caller.
    static int Depth();

    // Tests only: the observer told of every wait (nullptr: none).
    static void SetObserver(Observer* observer);
};

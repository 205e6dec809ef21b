#pragma once

#include <QString>

#include <memory>
#include <semaphore.h>

// The named event on which the scheduler waits for a run: a POSIX named
// semaphore, which the C library keeps as the file "sem.<name>" in /dev/shm
// and which the run opens (OpenExisting) and posts (GlobalModule::SignalSchedulerEvent).
//
// The scheduler uses only an event that is its user's alone: an existing file
// is opened without following a link and kept only when it is a plain file of
// this user with mode 0600; an absent one is made under a name of its own,
// readied, and linked into place without replacing anything. A file that fails
// the check is refused, never used, changed or removed.
class NamedEvent {
public:
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Opens or creates the event named "/<name>". Null, with the reason in
    // *error (naming the file), when the name is taken by anything but this
    // user's own owner-only event, or when it cannot be made.
    static std::unique_ptr<NamedEvent> OpenOwn(const QString& name, QString* error);

    // Opens the event of that name only when it exists and passes the same
    // check; never makes it. Null when there is none (*error empty) or when
    // it is refused (*error says why).
    static std::unique_ptr<NamedEvent> OpenExisting(const QString& name, QString* error);

    // Posts it once.
    bool Post();
    // Takes one post when there is one; false at once otherwise.
    bool TryWait();
    // Takes the name away (the runs then find no event to post).
    void Remove();

    // The file that holds the event of that name.
    static QString FileOf(const QString& name);

private:
    NamedEvent(QString path, sem_t* event);
    static std::unique_ptr<NamedEvent> OpenChecked(const QString& path, QString* error, bool* absent);

    QString m_path;
    sem_t* m_event;
};

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// Change notifications for one folder and a list of name patterns (inotify).
// A file made, written and closed, removed, renamed or moved in or out, or whose
// attributes change, counts when its name matches one of the patterns ("*", "?",
// letter case ignored; no patterns match every name); an overflow of the
// kernel's queue and the folder itself going count whatever the names.
//
// Changes are gathered: Changed comes once QuietMs have passed without a further
// change, and at least every LongestWaitMs while changes keep coming. Both waits
// are measured on the program's Clock, so tests drive them with a ManualClock
// (ReadEvents and CheckDue do by hand what the notifier and the timer do).
class FileSystemWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 QuietMs = 300;
    static constexpr qint64 LongestWaitMs = 2000;

    explicit FileSystemWatcher(QObject* parent = nullptr);
    ~FileSystemWatcher() override;

    QString Folder() const { return m_folder; }
    // A new folder takes effect at once when watching.
    void SetFolder(const QString& folder);
    QStringList Patterns() const { return m_patterns; }
    void SetPatterns(const QStringList& patterns);

    bool Watching() const { return m_watchDescriptor >= 0; }
    // Starts or stops watching. False (with ErrorText, and Error raised) when
    // the folder cannot be watched; changes gathered but not yet told are
    // dropped when stopping.
    bool SetWatching(bool watching);
    QString ErrorText() const { return m_errorText; }

    // Reads every event the kernel holds for the watch without waiting.
    void ReadEvents();
    // Raises Changed when a gathered change is due.
    void CheckDue();
    // True while changes are gathered and not yet told.
    bool Pending() const { return m_firstChangeMs >= 0; }

signals:
    void Changed();
    // Watching failed: the system's error number (0 when none), its text and
    // the step that failed (1 the notification queue, 2 no folder, 3 the watch
    // of the folder).
    void Error(int number, const QString& description, int step);

private:
    void NoteChange();
    bool NameMatches(const QString& name) const;
    void StopWatch();
    bool Fail(int number, const QString& description, int step);

    QString m_folder;
    QStringList m_patterns;
    QString m_errorText;
    int m_fd = -1;
    int m_watchDescriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    qint64 m_firstChangeMs = -1;
    qint64 m_lastChangeMs = -1;
};

#pragma once

#include <QHash>
#include <QString>
#include <functional>

// When each engine may be asked again. Three rules, all in milliseconds of
// the program's clock (Clock::MonotonicMs):
//  - responsible searching: while a delay range is set, an engine has at most
//    one request at a time, and the next starts no earlier than a delay drawn
//    from the range after the previous one ended (between two requests to one
//    engine, never between requests to different engines);
//  - an engine that closes connections: after its tolerated number of
//    connection-closed errors in a row it is left alone for its wait, or its
//    remaining searches are given up;
//  - a wait an engine imposes until a given time (its page limit).
// Engines are named by their engine key.
class EnginePacer {
public:
    // What a connection-closed error means for the engine.
    enum class Block {
        None,   // tolerated
        Wait,   // the engine is left alone for its wait
        Cancel, // the engine's remaining searches are given up
    };

    EnginePacer();
    EnginePacer(const EnginePacer&) = delete;
    EnginePacer& operator=(const EnginePacer&) = delete;

    // The range, in seconds, of the wait between two requests to one engine
    // (0 and 0: no wait, requests to one engine may run side by side). A
    // maximum below the minimum counts as the minimum.
    void SetDelayRange(qint16 minimumSeconds, qint16 maximumSeconds);
    qint16 MinimumDelay() const { return m_minimum; }
    qint16 MaximumDelay() const { return m_maximum; }
    bool Pacing() const { return m_maximum > 0; }

    // Forgets every engine (a new run).
    void Reset();

    // True when a request to the engine may start now.
    bool IsReady(const QString& engine, qint64 nowMs) const;
    // The time from which the engine is ready as far as waits go (a request in
    // flight under pacing keeps it busy regardless).
    qint64 ReadyAtMs(const QString& engine) const;
    qint32 InFlight(const QString& engine) const;

    // A request to the engine started / ended (the wait to the next one is
    // drawn when it ends). An aborted request ends without a wait.
    void RequestStarted(const QString& engine, qint64 nowMs);
    void RequestEnded(const QString& engine, qint64 nowMs, bool drawWait = true);

    // A connection-closed error of the engine: Wait or Cancel once maxErrors
    // (above 0) errors came in a row; the count then starts again.
    Block ConnectionClosed(const QString& engine, qint64 nowMs, qint32 maxErrors, qint32 waitSeconds,
                           bool cancel);
    // An answer came: the row of connection-closed errors is broken.
    void Answered(const QString& engine);

    // Keeps the engine waiting until the time.
    void WaitUntil(const QString& engine, qint64 untilMs);

    // The source of the random waits (tests make it fixed): a number from 0 to bound - 1.
    void SetRandomSource(std::function<quint32(quint32 bound)> source);

private:
    struct Engine {
        qint32 inFlight = 0;
        qint64 readyAtMs = 0;
        qint32 closedErrors = 0;
    };

    // The engine's entry, nullptr when it has none; made when missing.
    const Engine* Find(const QString& engine) const;
    Engine& Entry(const QString& engine);

    qint16 m_minimum = 0;
    qint16 m_maximum = 0;
    QHash<QString, Engine> m_engines;
    // The entry asked for last, with its engine's name: a run's requests ask
    // for one engine many times in a row, and its name is not hashed again.
    // Anything that adds or removes entries forgets it (they may move).
    mutable QString m_lastName;
    mutable Engine* m_last = nullptr;
    std::function<quint32(quint32)> m_random;
};

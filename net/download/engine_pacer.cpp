#include "net/download/engine_pacer.h"

#include <QRandomGenerator>

EnginePacer::EnginePacer()
{
    SetRandomSource(nullptr);
}

void EnginePacer::SetDelayRange(qint16 minimumSeconds, qint16 maximumSeconds)
{
    m_minimum = qMax<qint16>(minimumSeconds, 0);
    m_maximum = qMax<qint16>(maximumSeconds, m_minimum);
}

void EnginePacer::Reset()
{
    m_last = nullptr;
    m_lastName.clear();
    m_engines.clear();
}

const EnginePacer::Engine* EnginePacer::Find(const QString& engine) const
{
    // (The jobs of an engine mostly share their name's text.)
    if (m_last != nullptr && (m_lastName.isSharedWith(engine) || m_lastName == engine))
        return m_last;
    const auto found = m_engines.constFind(engine);
    if (found == m_engines.constEnd())
        return nullptr;
    // The entry is the pacer's own, changed only through its non-const members.
    m_last = const_cast<Engine*>(&found.value());
    m_lastName = engine;
    return m_last;
}

EnginePacer::Engine& EnginePacer::Entry(const QString& engine)
{
    if (const Engine* found = Find(engine))
        return *const_cast<Engine*>(found);
    m_last = &m_engines.insert(engine, Engine()).value();
    m_lastName = engine;
    return *m_last;
}

bool EnginePacer::IsReady(const QString& engine, qint64 nowMs) const
{
    const Engine* found = Find(engine);
    if (found == nullptr)
        return true;
    if (Pacing() && found->inFlight > 0)
        return false;
    return nowMs >= found->readyAtMs;
}

qint64 EnginePacer::ReadyAtMs(const QString& engine) const
{
    const Engine* found = Find(engine);
    return found == nullptr ? 0 : found->readyAtMs;
}

qint32 EnginePacer::InFlight(const QString& engine) const
{
    const Engine* found = Find(engine);
    return found == nullptr ? 0 : found->inFlight;
}

void EnginePacer::RequestStarted(const QString& engine, qint64 nowMs)
{
    Q_UNUSED(nowMs);
    ++Entry(engine).inFlight;
}

void EnginePacer::RequestEnded(const QString& engine, qint64 nowMs, bool drawWait)
{
    Engine& state = Entry(engine);
    state.inFlight = qMax(state.inFlight - 1, 0);
    if (!drawWait || !Pacing())
        return;
    const quint32 span = static_cast<quint32>(m_maximum - m_minimum) * 1000u + 1u;
    const qint64 waitMs = static_cast<qint64>(m_minimum) * 1000 + static_cast<qint64>(m_random(span));
    state.readyAtMs = qMax(state.readyAtMs, nowMs + waitMs);
}

EnginePacer::Block EnginePacer::ConnectionClosed(const QString& engine, qint64 nowMs, qint32 maxErrors,
                                                 qint32 waitSeconds, bool cancel)
{
    if (maxErrors <= 0)
        return Block::None;
    Engine& state = Entry(engine);
    if (++state.closedErrors < maxErrors)
        return Block::None;
    state.closedErrors = 0;
    if (cancel)
        return Block::Cancel;
    state.readyAtMs = qMax(state.readyAtMs, nowMs + static_cast<qint64>(qMax(waitSeconds, 0)) * 1000);
    return Block::Wait;
}

void EnginePacer::Answered(const QString& engine)
{
    if (const Engine* found = Find(engine); found != nullptr && found->closedErrors != 0)
        const_cast<Engine*>(found)->closedErrors = 0;
}

void EnginePacer::WaitUntil(const QString& engine, qint64 untilMs)
{
    Engine& state = Entry(engine);
    state.readyAtMs = qMax(state.readyAtMs, untilMs);
}

void EnginePacer::SetRandomSource(std::function<quint32(quint32)> source)
{
    if (source) {
        m_random = std::move(source);
        return;
    }
    m_random = [](quint32 bound) { return bound == 0 ? 0u : QRandomGenerator::global()->bounded(bound); };
}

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
    m_engines.clear();
}

bool EnginePacer::IsReady(const QString& engine, qint64 nowMs) const
{
    const auto found = m_engines.constFind(engine);
    if (found == m_engines.constEnd())
        return true;
    if (Pacing() && found->inFlight > 0)
        return false;
    return nowMs >= found->readyAtMs;
}

qint64 EnginePacer::ReadyAtMs(const QString& engine) const
{
    const auto found = m_engines.constFind(engine);
    return found == m_engines.constEnd() ? 0 : found->readyAtMs;
}

qint32 EnginePacer::InFlight(const QString& engine) const
{
    const auto found = m_engines.constFind(engine);
    return found == m_engines.constEnd() ? 0 : found->inFlight;
}

void EnginePacer::RequestStarted(const QString& engine, qint64 nowMs)
{
    Q_UNUSED(nowMs);
    ++m_engines[engine].inFlight;
}

void EnginePacer::RequestEnded(const QString& engine, qint64 nowMs, bool drawWait)
{
    Engine& state = m_engines[engine];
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
    Engine& state = m_engines[engine];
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
    const auto found = m_engines.find(engine);
    if (found != m_engines.end())
        found->closedErrors = 0;
}

void EnginePacer::WaitUntil(const QString& engine, qint64 untilMs)
{
    Engine& state = m_engines[engine];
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

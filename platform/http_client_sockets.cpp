// The sockets and the timer that libcurl asks an HttpClient to watch, in the Qt event loop,
// and the time-outs the client keeps itself.
#include "platform/http_client_private.h"

#include <algorithm>
#include <cstdio>

#include <time.h>

namespace {

// The longest a timer of the client is set for (a day).
constexpr long MostWaitMs = 24L * 3600 * 1000;

} // namespace

int HttpClient::Private::SocketCallback(CURL*, curl_socket_t fd, int what, void* userp, void*)
{
    // No exception may cross libcurl's C frames; -1 makes libcurl end its transfers.
    try {
        auto* self = static_cast<Private*>(userp);
        if (!self->destroying)
            self->Watch(fd, what);
        return 0;
    } catch (...) {
        return -1;
    }
}

curl_socket_t HttpClient::Private::OpenSocketCallback(void* clientp, curlsocktype, curl_sockaddr* address)
{
    // The socket libcurl would make itself, noted as one it closes through
    // CloseSocketCallback.
    const curl_socket_t fd = ::socket(address->family, address->socktype, address->protocol);
    if (fd == CURL_SOCKET_BAD)
        return fd;
    try {
        static_cast<Private*>(clientp)->MakeWatch(fd)->connection = true;
        return fd;
    } catch (...) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
}

int HttpClient::Private::CloseSocketCallback(void* clientp, curl_socket_t fd)
{
    // Every connection socket libcurl closes comes here first: its notifiers are
    // switched off before the descriptor goes, so that no closed descriptor stays in
    // the poll set.
    auto* self = static_cast<Private*>(clientp);
    if (!self->destroying) {
        self->Unwatch(fd);
        if (SocketWatch* watch = self->WatchOf(fd))
            watch->connection = false;
    }
    return ::close(fd) == 0 ? 0 : 1;
}

HttpClient::Private::SocketWatch* HttpClient::Private::WatchOf(curl_socket_t fd) const
{
    return fd >= 0 && size_t(fd) < sockets.size() ? sockets[size_t(fd)] : nullptr;
}

HttpClient::Private::SocketWatch* HttpClient::Private::MakeWatch(curl_socket_t fd)
{
    if (SocketWatch* watch = WatchOf(fd))
        return watch;
    if (size_t(fd) >= sockets.size())
        sockets.resize(size_t(fd) + 1, nullptr);
    auto* watch = new SocketWatch;
    sockets[size_t(fd)] = watch;
    return watch;
}

void HttpClient::Private::Switch(Notifier* notifier, bool& on, bool wanted)
{
    // (Each switch goes through the event dispatcher: only the ones that change.)
    if (notifier != nullptr && on != wanted) {
        notifier->setEnabled(wanted);
        on = wanted;
    }
}

void HttpClient::Private::Watch(curl_socket_t fd, int what)
{
    if (what == CURL_POLL_REMOVE) {
        // A connection that goes back to libcurl's pool is watched again by its next
        // transfer. Its write notifier is switched off (an idle socket is writable);
        // the read notifier of a connection socket stays on, so that the next transfer
        // on the connection need not register it again: should the idle socket become
        // readable (the server closed it), Readable switches it off then. libcurl
        // closes such sockets through CloseSocketCallback, which switches both off;
        // any other descriptor of libcurl's is switched off here, before libcurl
        // closes it. A number may come back for a new socket, which the same
        // notifiers then serve.
        if (SocketWatch* watch = WatchOf(fd)) {
            watch->idle = true;
            if (!watch->connection)
                Switch(watch->read, watch->readOn, false);
            Switch(watch->write, watch->writeOn, false);
        }
        return;
    }
    if (fd < 0)
        return;
    SocketWatch* const watch = MakeWatch(fd);
    watch->idle = false;
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // (A notifier is on once made.)
    if (wantRead && watch->read == nullptr) {
        watch->read = new Notifier(this, fd, QSocketNotifier::Read);
        watch->readOn = true;
    }
    if (wantWrite && watch->write == nullptr) {
        watch->write = new Notifier(this, fd, QSocketNotifier::Write);
        watch->writeOn = true;
    }
    Switch(watch->read, watch->readOn, wantRead);
    Switch(watch->write, watch->writeOn, wantWrite);
}

bool HttpClient::Private::Notifier::event(QEvent* event)
{
    // (What QSocketNotifier does on these events is emit its signals.)
    if (event->type() != QEvent::SockAct && event->type() != QEvent::SockClose)
        return QSocketNotifier::event(event);
    if (m_owner == nullptr)
        return true;
    if (type() == QSocketNotifier::Read)
        m_owner->Readable(m_fd);
    else
        m_owner->SocketReady(m_fd, CURL_CSELECT_OUT);
    return true;
}

void HttpClient::Private::Readable(curl_socket_t fd)
{
    SocketWatch* watch = WatchOf(fd);
    if (watch != nullptr && watch->idle) {
        // Nobody waits for this socket: libcurl finds out what became of its
        // connection when it takes it again.
        Switch(watch->read, watch->readOn, false);
        return;
    }
    SocketReady(fd, CURL_CSELECT_IN);
}

void HttpClient::Private::SocketReady(curl_socket_t fd, int events)
{
    // The event loop hands each ready socket on in turn: libcurl receives on
    // all of them before any end is told, and the requests the handlers start
    // go out together, so that each stage's code runs once for the lot
    // rather than all of it again for every socket.
    int running = 0;
    curl_multi_socket_action(multi, fd, events, &running);
    TakeFinished();
    if (!endings.empty() || !progressDue.isEmpty() || timeoutNow)
        EndTurnDue();
}

void HttpClient::Private::EndTurnDue()
{
    if (turnDue)
        return;
    turnDue = true;
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance(q->thread());
    if (dispatcher != turnDispatcher.data()) {
        if (turnDispatcher)
            QObject::disconnect(turnDispatcher.data(), &QAbstractEventDispatcher::aboutToBlock, q, nullptr);
        turnDispatcher = dispatcher;
        if (dispatcher != nullptr) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, q, [this] {
                if (turnDue)
                    EndTurn(true);
            });
        }
    }
    // (A loop that only processes what is there, without waiting, runs the
    // timer instead.)
    tellTimer.Soon();
}

void HttpClient::Private::EndTurn(bool beforeWait)
{
    turnDue = false;
    // (Before the loop waits, the timer stays: a loop that tests what the
    // handlers did once processEvents returns must get to test it.)
    if (!beforeWait)
        tellTimer.Stop();
    const Alive guard(this);
    // Endings and the sends of the requests started meanwhile, a few rounds at
    // most (a chain of requests ending at once still lets the event loop run);
    // what is left is told after the loop's next look at the sockets.
    constexpr int MostRounds = 4;
    for (int round = 0;; ++round) {
        ++turnTelling;
        CollectFinished();
        if (guard.Gone())
            return;
        --turnTelling;
        if (!sendDue && !timeoutNow)
            break;
        if (round == MostRounds) {
            // Requests started in the last round.
            if (sendDue) {
                sendDue = false;
                RunNow();
            }
            if (timeoutNow)
                nowTimer.Soon();
            break;
        }
        sendDue = false;
        timeoutNow = false;
        nowTimer.Stop();
        int running = 0;
        curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        TakeFinished();
    }
    // (A handler's own event loop may have run the timer meanwhile.)
    if (beforeWait)
        tellTimer.Soon();
}

void HttpClient::Private::Unwatch(curl_socket_t fd)
{
    SocketWatch* watch = WatchOf(fd);
    if (watch == nullptr)
        return;
    watch->idle = true;
    Switch(watch->read, watch->readOn, false);
    Switch(watch->write, watch->writeOn, false);
}

void HttpClient::Private::DropWatch(SocketWatch* watch)
{
    // A notifier may be the sender of the signal being handled: disable it now (which
    // takes it off the event dispatcher) and delete it later.
    for (Notifier* notifier : {watch->read, watch->write}) {
        if (notifier != nullptr) {
            notifier->setEnabled(false);
            notifier->Forget();
            notifier->deleteLater();
        }
    }
    delete watch;
}

int HttpClient::Private::TimerCallback(CURLM*, long timeoutMs, void* userp)
{
    try {
        auto* self = static_cast<Private*>(userp);
        if (self->destroying)
            return 0;
        self->SetTimer(timeoutMs);
        return 0;
    } catch (...) {
        return -1;
    }
}

void HttpClient::Private::SetTimer(long timeoutMs)
{
    timeoutNow = timeoutMs == 0;
    if (timeoutMs == 0) {
        // (A transfer being added is acted on by Start itself.)
        if (adding > 0)
            return;
        nowTimer.Soon();
        return;
    }
    // Each word of libcurl's replaces the one before.
    nowTimer.Stop();
    if (timeoutMs < 0) {
        timer.Stop();
        timerDueMs = -1;
        return;
    }
    const long wait = std::min<long>(timeoutMs, MostWaitMs);
    const qint64 due = MonotonicMs() + wait;
    // libcurl asks for its time-out again and again while transfers run, mostly
    // a little later each time (as the oldest transfer ends): a timer due then
    // or earlier stays as it is (restarting it costs a round through the event
    // dispatcher); when it fires early, libcurl tells its time-out again. A
    // timer due later than libcurl's time is moved.
    if (timer.on && timerDueMs <= due + 1)
        return;
    timerDueMs = due;
    timer.Start(int(wait));
}

qint64 HttpClient::Private::MonotonicMs()
{
    // (Read straight, without a QElapsedTimer.)
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void HttpClient::Private::ArmDeadline(qint64 dueMs, qint64 nowMs)
{
    // Most transfers have the time-out of the one before, so each new one is
    // due later than the timer: it stays as it is. It may fire for a
    // transfer that has ended meanwhile, and is set again for the next due.
    if (deadlineTimer.on && deadlineDueMs <= dueMs)
        return;
    deadlineDueMs = dueMs;
    deadlineTimer.Start(int(std::clamp<qint64>(dueMs - nowMs, 0, MostWaitMs)));
}

void HttpClient::Private::DeadlinesDue()
{
    const qint64 nowMs = MonotonicMs();
    deadlineDueMs = -1;
    // The transfers past a time-out end as libcurl ends one, with its code
    // and its words for the stage the transfer had reached; the others keep
    // the timer for the first of theirs.
    std::vector<qint64> over;
    qint64 next = -1;
    for (const Running& running : transfers) {
        Transfer* const t = running.transfer;
        if (t->connectDeadlineMs > 0 && nowMs >= t->connectDeadlineMs) {
            curl_off_t ready = 0;
            curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &ready);
            if (ready > 0)
                t->connectDeadlineMs = 0;
        }
        if (nowMs >= t->deadlineMs || (t->connectDeadlineMs > 0 && nowMs >= t->connectDeadlineMs)) {
            over.push_back(running.id);
            continue;
        }
        const qint64 due = t->connectDeadlineMs > 0 ? t->connectDeadlineMs : t->deadlineMs;
        next = next < 0 ? due : std::min(next, due);
    }
    for (const qint64 id : over) {
        Transfer* const t = RunningTransfer(id);
        if (t == nullptr)
            continue;
        curl_off_t resolved = 0;
        curl_off_t ready = 0;
        curl_easy_getinfo(t->easy, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
        curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &ready);
        const long long waited = nowMs - t->startedMs;
        const long long received = t->record->response.bytesReceived;
        if (resolved == 0)
            std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "Resolving timed out after %lld milliseconds", waited);
        else if (ready == 0)
            std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "Connection timed out after %lld milliseconds", waited);
        else if (t->contentLength >= 0)
            std::snprintf(t->errorBuffer, sizeof t->errorBuffer,
                          "Operation timed out after %lld milliseconds with %lld out of %lld bytes received", waited,
                          received, static_cast<long long>(t->contentLength));
        else
            std::snprintf(t->errorBuffer, sizeof t->errorBuffer,
                          "Operation timed out after %lld milliseconds with %lld bytes received", waited, received);
        curl_multi_remove_handle(multi, t->easy);
        endings.push_back(Conclude(t, CURLE_OPERATION_TIMEDOUT));
    }
    if (next >= 0)
        ArmDeadline(next, nowMs);
    if (!over.empty())
        TellEndings();
}

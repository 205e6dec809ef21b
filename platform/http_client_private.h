#pragma once

// The state of an HttpClient: libcurl's multi handle driven from the Qt event loop,
// its transfers, the pool of idle handles and the ends waiting to be told. Shared by
// the client's files (http_client.cpp: transfers and their ends; http_client_sockets.cpp:
// the sockets and the timer that libcurl asks to be watched).

#include "platform/http_client.h"

#include "platform/curl_global.h"
#include "platform/http_header_text.h"
#include "platform/transfer_limits.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QVarLengthArray>

#include "platform/curl_library.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

// ---------------------------------------------------------------------------

class HttpClient::Private {
public:
    // A header of a request as its line was written: its texts (held, so
    // that they stay what they were), where its line ends in the lines (a
    // header without a name has none: it ends where the one before does),
    // and whether it is an Expect header.
    struct WrittenHeader {
        QString name;
        QString value;
        qsizetype end = 0;
        bool expect = false;
    };

    // A transfer and the easy handle it runs on. The two stay together: a transfer
    // that ends goes back to the pool with its handle, so that the options that
    // point at it (its callbacks' data, its error buffer, its header lines) are
    // set once for the handle, and its buffers serve the handle's next transfers.
    struct Ending;

    struct Transfer {
        qint64 id = 0;
        // The client the transfer belongs to (its callbacks note progress there).
        Private* owner = nullptr;
        CURL* easy = nullptr;
        // The handle's kind for the pool (PlainKind; NotPlain: its options are
        // those of another kind of request), the connect time-out libcurl was
        // given (-1: none set), and whether its cookie engine may hold cookies
        // (handed in, or set by an answer): the next transfer on it clears
        // them first.
        int kind = -1;
        long curlConnectTimeoutMs = -1;
        long curlSilenceSeconds = -1;
        bool cookiesHeld = false;
        // When the transfer started, and when it is past its time-out and past
        // the time-out of its connection (0: none that the client keeps), in
        // milliseconds of the monotonic clock.
        qint64 startedMs = 0;
        qint64 deadlineMs = 0;
        qint64 connectDeadlineMs = 0;
        // What the transfer needs of its request while it runs (libcurl keeps
        // copies of the rest): its address as handed in, and as libcurl was
        // given it (ascii: its very characters, else UTF-8), its body's limit
        // and sink, whether it goes through a proxy and whether libcurl
        // follows its redirects.
        QString url;
        QByteArray urlBytes;
        bool urlAscii = false;
        qint64 sizeLimit = 0;
        QIODevice* bodySink = nullptr;
        bool throughProxy = false;
        bool followsRedirects = false;
        IHttpXComNotify* notify = nullptr;
        // The record of the transfer's end, which holds its answer as it
        // arrives (from Start to the end: the record goes to "endings" then).
        Ending* record = nullptr;
        // The request's header lines, each ended by a 0, and the list libcurl
        // reads them through (libcurl only reads the list: it is ours). Both
        // buffers keep their room for the handle's next transfer, and the
        // lines stay with the texts they were written of (writtenHeaders,
        // one for each header of the request), for a next request that
        // sends the same texts.
        QByteArray headerLines;
        std::vector<WrittenHeader> writtenHeaders;
        std::unique_ptr<curl_slist[]> headerNodes;
        qsizetype headerNodeRoom = 0;
        curl_slist* headerList = nullptr;
        qint64 contentLength = -1;
        bool headersAnnounced = false;
        bool progressPending = false;
        bool sinkFailed = false;
        // An exception was caught inside one of libcurl's callbacks (memory ran out).
        bool callbackFailed = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    // A running transfer, under its id.
    struct Running {
        qint64 id;
        Transfer* transfer;
    };

    // A socket notifier that hands its socket's activity straight to the
    // client, without the signals a notifier emits for it (its owner is null
    // once the client let it go).
    class Notifier : public QSocketNotifier {
    public:
        Notifier(Private* owner, curl_socket_t fd, Type type)
            : QSocketNotifier(qintptr(fd), type, owner->q), m_owner(owner), m_fd(fd)
        {
        }
        void Forget() { m_owner = nullptr; }

    protected:
        bool event(QEvent* event) override;

    private:
        Private* m_owner;
        curl_socket_t m_fd;
    };

    // The notifiers of a descriptor, and whether each is on (they are
    // switched by the client only).
    struct SocketWatch {
        Notifier* read = nullptr;
        Notifier* write = nullptr;
        bool readOn = false;
        bool writeOn = false;
        // libcurl does not watch the socket now (its connection waits in the pool).
        bool idle = false;
        // A connection socket libcurl opened through OpenSocketCallback and has
        // not closed yet: it closes it through CloseSocketCallback. (Its other
        // descriptors, such as a resolver's, it closes itself.)
        bool connection = false;
    };

    // Transfers that ended, with their easy handles, kept for the next ones:
    // making a handle costs more than resetting one. A handle keeps the options
    // of its last transfer when that was a plain GET (PlainKind): a transfer of
    // the same kind sets only what differs from one request to the next, any
    // other starts from a reset handle.
    static constexpr int PooledHandles = 16;
    static constexpr int NotPlain = -1;

    explicit Private(HttpClient* owner)
        : q(owner)
    {
        CurlGlobalInit();
        multi = curl_multi_init();
        const auto make = [this](OwnTimer& own, auto fire) {
            own.timer = new QTimer(q);
            own.timer->setSingleShot(true);
            QObject::connect(own.timer, &QTimer::timeout, q, [&own, fire] {
                own.on = false;
                fire();
            });
        };
        make(timer, [this] { TimeUp(); });
        make(nowTimer, [this] { TimeUp(); });
        make(tellTimer, [this] { EndTurn(); });
        make(deadlineTimer, [this] { DeadlinesDue(); });
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Private::SocketCallback);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Private::TimerCallback);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }

    ~Private()
    {
        destroying = true;
        life->gone = true;
        if (life->holds == 0)
            delete life;
        for (const Running& running : transfers) {
            curl_multi_remove_handle(multi, running.transfer->easy);
            Release(running.transfer);
        }
        transfers.clear();
        for (Ending* ending : endings)
            delete ending;
        for (Ending* ending : spareEndings)
            delete ending;
        // (Those being told belong to the calls that tell them.)
        for (Ending* ending : telling)
            ending->owner = nullptr;
        for (SocketWatch* watch : sockets) {
            if (watch != nullptr)
                DropWatch(watch);
        }
        sockets.clear();
        for (Transfer* transfer : std::as_const(pool)) {
            curl_easy_cleanup(transfer->easy);
            delete transfer;
        }
        pool.clear();
        curl_multi_cleanup(multi);
    }

    // The end of a transfer as its handlers are told it. A transfer that ends leaves
    // the client first (out of libcurl, out of "transfers", its handle back in the
    // pool); only then are its events told, from this record, so that whatever a
    // handler does meanwhile (start or abort requests, run an event loop of its own
    // as a modal question does, delete the client) meets a client whose state is
    // whole, and no handler is told anything of a request after its Abort returned.
    // A record belongs to its transfer while that runs (its answer arrives into
    // it), to "endings" while it waits, then to the call that tells it, which
    // hands it back to the client's spare records (or deletes it, once the
    // client is gone: "owner" is null then). A spare record keeps the room of
    // its answer's headers and body for the next answer.
    struct Ending {
        Private* owner = nullptr;
        qint64 id = 0;
        IHttpXComNotify* notify = nullptr;
        HttpResponse response;
        // The headers, and the last data, not announced before the end.
        bool headersDue = false;
        bool dataDue = false;
        qint64 total = -1;
        // Its RequestFinished is told (or was, by an Abort): nothing more is.
        bool over = false;
    };
    // Spare records kept for the next ends.
    static constexpr size_t SpareEndings = 16;

    // Whether the client still lives after a handler ran (a handler may delete
    // it): the client's mark of life, made with it, which its end marks gone
    // and which the last guard holding it then deletes.
    struct Life {
        bool gone = false;
        int holds = 0;
    };
    class Alive {
    public:
        explicit Alive(const Private* owner) : m_life(owner->life) { ++m_life->holds; }
        ~Alive()
        {
            if (--m_life->holds == 0 && m_life->gone)
                delete m_life;
        }
        Alive(const Alive&) = delete;
        Alive& operator=(const Alive&) = delete;
        bool Gone() const { return m_life->gone; }

    private:
        Life* m_life;
    };

    qint64 Start(const HttpRequest& request, IHttpXComNotify* notify);
    void Abort(qint64 id);
    // Every request whose end is not told yet: running, ended and waiting to be
    // told, or being told.
    QList<qint64> Unended() const;
    // libcurl's time-out (or its "now") came: it acts on what is due, and
    // what that ends or brings is told as at the end of a turn.
    void TimeUp();
    // libcurl acts on a socket the event loop found ready; what that ends or
    // brings, and the requests its handlers start, wait for the end of the
    // event loop's turn (EndTurn), with those of the other sockets ready in it.
    void SocketReady(curl_socket_t fd, int events);
    // Asks for EndTurn before the event loop next waits.
    void EndTurnDue();
    // Tells what the turn's sockets ended or brought, then has libcurl send
    // the requests their handlers started, all at once.
    void EndTurn(bool beforeWait = false);
    // Acts on libcurl's "now" for a transfer just added.
    void RunNow();
    // Takes the transfers libcurl finished out of it, into "endings".
    void TakeFinished();
    void CollectFinished();
    void AnnounceProgress();
    // Takes the transfer out of the client (libcurl has let it go) and answers its end.
    Ending* Conclude(Transfer* transfer, CURLcode code);
    // The failure of a transfer that did not end well (libcurl's code, an
    // HTTP status of 400 or more, or a callback that failed), told in its answer.
    [[gnu::cold, gnu::noinline]] static void JudgeFailure(Transfer* transfer, CURLcode code);
    // A spare record (or a new one), its answer empty.
    Ending* TakeEnding();
    void Release(Transfer* transfer);
    // The running transfer of the id (null when none), and where it stands
    // in "transfers" (or would).
    Transfer* RunningTransfer(qint64 id) const;
    std::vector<Running>::const_iterator RunningAt(qint64 id) const;
    // Tells the ends waiting, oldest first, as long as the client lives.
    void TellEndings();
    // Tells one end, and hands its record back; false when a handler deleted
    // the client.
    bool Tell(Ending* ending);
    // A record that was told goes back to the spare ones of its client, if
    // that lives.
    static void PutBack(Ending* ending);
    bool TellFinished(qint64 id, IHttpXComNotify* notify, const HttpResponse& response);

    static int SocketCallback(CURL* easy, curl_socket_t fd, int what, void* userp, void* socketp);
    static curl_socket_t OpenSocketCallback(void* clientp, curlsocktype purpose, curl_sockaddr* address);
    static int CloseSocketCallback(void* clientp, curl_socket_t fd);
    static int TimerCallback(CURLM* multi, long timeoutMs, void* userp);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* userp);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* userp);
    static size_t TakeHeaderLine(Transfer* transfer, const char* data, size_t bytes);

    void Watch(curl_socket_t fd, int what);
    void Readable(curl_socket_t fd);
    void Unwatch(curl_socket_t fd);
    void DropWatch(SocketWatch* watch);
    // The watch of the descriptor (null when none), or a new one.
    SocketWatch* WatchOf(curl_socket_t fd) const;
    SocketWatch* MakeWatch(curl_socket_t fd);
    static void Switch(Notifier* notifier, bool& on, bool wanted);
    void SetTimer(long timeoutMs);
    // The monotonic clock QTimer keeps its time by, in milliseconds (not the
    // program's Clock, which a test may set apart from the timers).
    static qint64 MonotonicMs();
    // The deadline timer due at dueMs, unless due then or sooner already.
    void ArmDeadline(qint64 dueMs, qint64 nowMs);
    // Ends the transfers past a time-out, as libcurl's own would end them.
    void DeadlinesDue();
    // A transfer of the pool (or a new one) for a request of the kind, and
    // whether its handle still holds the options of a transfer of that kind
    // (then with the connect time-out libcurl was last given; -1 otherwise).
    // Of the kept handles of the kind, one whose header lines begin as the
    // request's do goes first.
    std::pair<Transfer*, bool> TakeTransfer(int kind, const HttpRequest& request);
    static int PlainKind(const HttpRequest& request);
    static void SetHeaderList(Transfer* transfer, const HttpRequest& request);
    // The options of a handle new or reset for the request: its callbacks,
    // method and body, decoding, cookie engine and redirects.
    [[gnu::cold, gnu::noinline]] void SetUpHandle(Transfer* transfer, const HttpRequest& request);
    // The cookies handed in, for the request's host; the proxy given.
    [[gnu::cold, gnu::noinline]] static void HandCookies(CURL* easy, const HttpRequest& request);
    [[gnu::cold, gnu::noinline]] static void SetProxy(CURL* easy, const HttpRequest::Proxy& proxy);
    // The transfer's address as libcurl takes it.
    static const char* UrlBytes(Transfer* transfer);
    // Notes a signal of the client that something was connected to.
    void NoteListener(const QMetaMethod& signal);

    HttpClient* q;
    CURLM* multi = nullptr;
    // libcurl's time-out: "timer" is due when libcurl's time-out of some
    // length is, or earlier (libcurl asks again when it fires early);
    // "nowTimer" runs while libcurl's last word was "now". A time-out of "now"
    // comes with every transfer added and is acted on by Start itself, so the
    // timer of the others stays as it was. "tellTimer" runs while what libcurl
    // did inside Start (an end, data) or at a ready socket waits to be told.
    // A single-shot timer that knows whether it runs: only the client starts
    // and stops it, so it need not ask Qt.
    struct OwnTimer {
        QTimer* timer = nullptr;
        bool on = false;
        void Start(int ms)
        {
            timer->start(ms);
            on = true;
        }
        // Due at the event loop's next turn, unless it runs already.
        void Soon()
        {
            if (!on)
                Start(0);
        }
        void Stop()
        {
            if (on) {
                timer->stop();
                on = false;
            }
        }
    };
    OwnTimer timer;
    OwnTimer nowTimer;
    OwnTimer tellTimer;
    // Due at the first time-out the client keeps (deadlineDueMs; -1: not set).
    OwnTimer deadlineTimer;
    qint64 deadlineDueMs = -1;
    // The transfers running, in the order they started: by their ids.
    std::vector<Running> transfers;
    // The watch of each descriptor libcurl told of, by its number (null for
    // the others).
    std::vector<SocketWatch*> sockets;
    QList<Transfer*> pool;
    // When "timer" is due, in milliseconds of the monotonic clock (-1: not set).
    qint64 timerDueMs = -1;
    // libcurl's last word on its timer was "now" (a transfer was just added).
    bool timeoutNow = false;
    // Start is adding a transfer to libcurl (and acts on its "now" itself).
    int adding = 0;
    // The size of libcurl's cache of connections (CURLMOPT_MAXCONNECTS).
    qint64 keptConnections = 0;
    // The end of the turn is due (EndTurn): the event dispatcher's word that
    // it is about to wait runs it, or "tellTimer" for a loop that does not
    // wait; "turnDispatcher" is the dispatcher heard. While EndTurn tells
    // (turnTelling), Start leaves the sending of its request to it (sendDue).
    bool turnDue = false;
    int turnTelling = 0;
    bool sendDue = false;
    QPointer<QAbstractEventDispatcher> turnDispatcher;
    // The transfers whose progress (and first data) is not announced yet, in
    // the order they got it: most calls into libcurl bring data to none.
    QVarLengthArray<qint64, 16> progressDue;
    // Ended transfers whose end is not told yet, oldest first, and those being
    // told (handlers may nest: a handler's event loop tells the next ones).
    std::vector<Ending*> endings;
    std::vector<Ending*> telling;
    std::vector<Ending*> spareEndings;
    // The status line of the last answer, shared by the next answers that
    // repeat it (and its bytes as they came).
    QString lastStatusLine;
    QByteArray lastStatusBytes;
    qint64 nextId = 1;
    bool destroying = false;
    Life* life = new Life;
    // Whether anything was ever connected to each signal of the client: a
    // signal nothing was connected to is not emitted. (Connections may be
    // made on any thread.)
    std::atomic<bool> headersListened{false};
    std::atomic<bool> dataListened{false};
    std::atomic<bool> finishedListened{false};
};


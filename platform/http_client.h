#pragma once

#include "platform/http_request.h"
#include "platform/http_response.h"
#include "platform/ihttp_xcom_notify.h"

#include <QObject>
#include <memory>

// The HTTP client that all HTTP of the program goes through: libcurl's multi
// interface driven from the Qt event loop (one socket notifier per socket, one
// timer), so that everything runs on the GUI thread.
//
// Start() queues a request and answers its id at once; the events come through
// the IHttpXComNotify handed in and as signals. Execute() is the blocking form:
// it runs a nested event loop until the request has ended, so window events keep
// flowing meanwhile.
//
// Handlers may do anything: start or abort requests, run an event loop of their
// own (a modal question), delete the client. Events are told only once the
// client's own state is whole (a request that ended is out of the client before
// its end is told), and nothing more of a request is told once its Abort returned.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Starts the request; answers its id (above 0). A request that cannot start (bad
    // URL) still finishes through RequestFinished, from the event loop.
    qint64 Start(const HttpRequest& request, IHttpXComNotify* notify = nullptr);
    // Stops a request whose end is not told yet (running, or ended in the same pass
    // as one whose handler runs now): its RequestFinished with Failure::Cancelled is
    // told before Abort returns, and nothing of it after.
    void Abort(qint64 requestId);
    void AbortAll();
    // The request's end (RequestFinished) is not told yet.
    bool IsRunning(qint64 requestId) const;
    int RunningCount() const;
    // Asked by a handler of RequestFinished: more ends of the same pass wait to be
    // told after this one (the answers that came in one turn of the event loop are
    // told one after another). A caller may leave what it does once for all of
    // them to the last.
    bool MoreEndingsWaiting() const;

    // Runs the request to its end while the event loop keeps running.
    HttpResponse Execute(const HttpRequest& request);

    // The URL as the client sends it (scheme and host in lower case, an empty path made
    // "/"); the text itself when it does not parse.
    static QString NormalizeUrl(const QString& url);
    // The same through libcurl's URL parser whatever the address: what
    // NormalizeUrl answers for an address that is not already normal.
    static QString NormalizeUrlThroughLibcurl(const QString& url);
    // The bytes of the address as a browser writes it into its request line:
    // after the host, every character beyond ASCII goes %-encoded in UTF-8
    // (upper-case digits), and so do blanks and controls; a "%" that does not
    // begin two hexadecimal digits becomes "%25". Blanks around the address go;
    // the scheme, host and fragment stay as written (in UTF-8).
    static QByteArray BrowserEncodedUrl(const QString& url);
    // Whether BrowserEncodedUrl would change the ASCII bytes of an address.
    static bool NeedsBrowserEncoding(QByteArrayView asciiUrl);

signals:
    void HeadersReceived(qint64 requestId, const HttpResponse& response);
    void DataReceived(qint64 requestId, qint64 bytesReceived, qint64 bytesTotal);
    void RequestFinished(qint64 requestId, const HttpResponse& response);

protected:
    // Notes the signals anyone was connected to: the others are not emitted.
    void connectNotify(const QMetaMethod& signal) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

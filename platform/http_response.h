#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <iterator>
#include <utility>

// The headers of an answer in the order received ("Name", "Value"). They are kept
// together in one text and read as views of it, so that a header's own texts are
// made only for a caller that asks for them; reading never changes the list, so
// copies may be read on any thread.
class HttpHeaders {
public:
    // One header: views into the list, valid while the list lives unchanged.
    struct Field {
        QStringView name;
        QStringView value;
    };

    class const_iterator {
    public:
        using value_type = Field;
        using difference_type = qsizetype;
        using reference = Field;
        using pointer = void;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        Field operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        friend class HttpHeaders;
        explicit const_iterator(const QChar* at) : m_at(at) {}
        const QChar* m_at = nullptr;
    };
    using iterator = const_iterator;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<std::pair<QString, QString>> headers);
    HttpHeaders(const QList<std::pair<QString, QString>>& headers);
    HttpHeaders(const HttpHeaders&) = default;
    HttpHeaders& operator=(const HttpHeaders&) = default;
    // (A list moved from is empty, or holds what the list moved into held.)
    HttpHeaders(HttpHeaders&& other) noexcept
        : m_text(std::move(other.m_text)), m_used(std::exchange(other.m_used, 0)),
          m_count(std::exchange(other.m_count, 0))
    {
    }
    HttpHeaders& operator=(HttpHeaders&& other) noexcept
    {
        m_text.swap(other.m_text);
        std::swap(m_used, other.m_used);
        std::swap(m_count, other.m_count);
        return *this;
    }

    void Append(QStringView name, QStringView value);
    // A header line's name and value as bytes of Latin-1.
    void Append(QLatin1StringView name, QLatin1StringView value);
    // Joins the text to the last header's value, with a blank between them
    // when the value is not empty (a header line folded onto the next one);
    // answers the last header as it is then (null views when there is none).
    Field AppendToLastValue(QLatin1StringView more);
    // Empties the list; it keeps its room for the headers that follow (when
    // no copy of the list shares it).
    void Clear();
    qsizetype Capacity() const { return m_text.capacity(); }
    // Room for headers of this many units in all (their names and values, and
    // four more a header).
    void Reserve(qsizetype units);

    bool IsEmpty() const { return m_count == 0; }
    qsizetype Size() const { return m_count; }
    const_iterator begin() const { return const_iterator(m_text.constData()); }
    const_iterator end() const { return const_iterator(m_text.constData() + m_used); }

    // The value of the first header of that name (letter case ignored); a null
    // view when there is none.
    QStringView Find(QStringView name) const;
    // Each header as a pair of texts.
    QList<std::pair<QString, QString>> List() const;

    // The same headers in the same order, spelled the same.
    friend bool operator==(const HttpHeaders& a, const HttpHeaders& b)
    {
        return a.m_count == b.m_count
               && QStringView(a.m_text.constData(), a.m_used) == QStringView(b.m_text.constData(), b.m_used);
    }

private:
    // Room for a header of the given lengths at the end of the text, its
    // lengths written in front: where its name goes.
    QChar* Grow(qsizetype nameSize, qsizetype valueSize);
    // A text of at least that many units.
    void Room(qsizetype units);

    // Each header is its name's length and its value's (two units each, high
    // half first), then the name and the value; the headers fill the first
    // m_used units of the text, whose size is the room written into so far.
    QString m_text;
    qsizetype m_used = 0;
    qsizetype m_count = 0;
};

// The answer to one HTTP request, or the reason there was none.
struct HttpResponse {
    // Why a request failed. HttpStatus means a complete answer with a status of 400 or more:
    // its status, headers and body are all there.
    enum class Failure {
        None,
        TimedOut,
        ConnectionRefused,
        HostNotFound,      // DNS: the host (or the proxy's host) has no address
        Tls,               // handshake or certificate failure
        Proxy,             // the proxy refused or failed the connection (also its log-in)
        ConnectionClosed,  // the peer closed or reset the connection, or sent nothing
        TooManyRedirects,
        RedirectRefused,   // a redirect to a scheme other than http or https
        HttpStatus,
        BadUrl,
        BadResponse,       // the server answered something that is not HTTP (or is damaged)
        Cancelled,
        Other,
    };

    // The status line of the last answer ("HTTP/1.1 302 Found"), its code and headers in
    // the order received.
    QString statusLine;
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
    // Body bytes received (also when they went to a sink instead of body).
    qint64 bytesReceived = 0;
    bool truncatedForSize = false;

    // The URL the request went to, as the client normalised it (after the redirects it
    // followed), and the absolute target of a redirect it did not follow.
    QString effectiveUrl;
    QString redirectUrl;
    int redirectCount = 0;

    // Every Set-Cookie value of every answer of the transfer, in order, and the cookies
    // the client holds at the end in the Netscape cookie-file form (one a line).
    QStringList setCookies;
    QStringList cookieJar;

    Failure failure = Failure::None;
    QString failureText;
    int curlCode = 0;

    // No failure of any kind (transport or HTTP status).
    bool Succeeded() const { return failure == Failure::None; }
    // A status line arrived and the transfer finished (an HTTP error status counts).
    bool HasResponse() const { return failure == Failure::None || failure == Failure::HttpStatus; }

    // The value of the first header of that name (letter case ignored); empty when none.
    QString Header(const QString& name) const;
    bool HasHeader(const QString& name) const;
    // The status line and one "Name: Value" line per header, every line ended by CR LF.
    QString HeaderText() const;

    // A short text for a failure kind ("time-out", "connection refused", ...).
    static QString FailureName(Failure failure);
};

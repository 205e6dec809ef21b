// How a request goes onto a libcurl handle: the kept handle it takes, and
// its address and header lines written as libcurl reads them.
#include "platform/http_client_private.h"

#include "platform/curl_library.h"
#include "platform/http_header_text.h"

namespace {

// The same text, not merely an equal one.
bool IdenticalText(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

} // namespace

std::pair<HttpClient::Private::Transfer*, bool> HttpClient::Private::TakeTransfer(int kind,
                                                                                  const HttpRequest& request)
{
    if (kind != NotPlain) {
        // Of the handles kept from such requests, the one put back last whose
        // header lines begin with this request's first header (callers that
        // take turns on the handles send lists of their own, each mostly the
        // same from one request to the next): its lines stay as they were
        // written. The one put back last when none does.
        qsizetype chosen = -1;
        for (qsizetype i = pool.size() - 1; i >= 0; --i) {
            if (pool.at(i)->kind != kind)
                continue;
            if (chosen < 0)
                chosen = i;
            const std::vector<WrittenHeader>& written = pool.at(i)->writtenHeaders;
            if (request.headers.isEmpty()
                || (!written.empty() && IdenticalText(written.front().name, request.headers.constFirst().first)
                    && IdenticalText(written.front().value, request.headers.constFirst().second))) {
                chosen = i;
                break;
            }
        }
        if (chosen >= 0) {
            Transfer* transfer = pool.at(chosen);
            pool.removeAt(chosen);
            return {transfer, true};
        }
    }
    if (pool.isEmpty()) {
        auto* transfer = new Transfer;
        transfer->owner = this;
        transfer->easy = curl_easy_init();
        return {transfer, false};
    }
    Transfer* transfer = pool.takeLast();
    // The cookie engine goes off before the reset: libcurl 7.88's reset drops
    // its list of cookie files without freeing it.
    curl_easy_setopt(transfer->easy, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
    curl_easy_reset(transfer->easy);
    transfer->kind = NotPlain;
    transfer->curlConnectTimeoutMs = -1;
    transfer->curlSilenceSeconds = -1;
    // (Whatever its cookie engine kept is cleared before the next transfer.)
    transfer->cookiesHeld = true;
    return {transfer, false};
}

const char* HttpClient::Private::UrlBytes(Transfer* transfer)
{
    // An address of ASCII (as most are) is narrowed into the buffer the
    // handle keeps for it, without a text made for each request; any other
    // goes as UTF-8.
    const QString& url = transfer->url;
    QByteArray& bytes = transfer->urlBytes;
    // (Only the handle holds these bytes; most addresses are as long as the last.)
    if (bytes.size() != url.size())
        bytes.resize(url.size());
    transfer->urlAscii = HttpHeaderText::NarrowAscii(QStringView(url), bytes.data());
    // What a browser %-encodes goes %-encoded, never as raw bytes or a bare "%".
    if (!transfer->urlAscii || HttpClient::NeedsBrowserEncoding(QByteArrayView(bytes))) {
        bytes = HttpClient::BrowserEncodedUrl(url);
        transfer->urlAscii = false;
    }
    return bytes.constData();
}

void HttpClient::Private::SetHeaderList(Transfer* transfer, const HttpRequest& request)
{
    const QList<std::pair<QString, QString>>& headers = request.headers;
    QByteArray& lines = transfer->headerLines;
    std::vector<WrittenHeader>& written = transfer->writtenHeaders;
    // The lines of the headers that begin as the last request's on this
    // handle did, with the very same texts (a caller that keeps its lists
    // sends the same ones again, perhaps with a Referer behind), stay as they
    // were written: the texts written are held, so a text at the same place is
    // the same text. The others are written behind them in one pass into a
    // buffer of at least their size (it keeps its room for the handle's next
    // transfers), every character narrowed; a header with any character
    // beyond ASCII goes in UTF-8, and so do those after it. Each line ends with
    // a 0, and the list has a node for each.
    const qsizetype count = headers.size();
    qsizetype kept = 0;
    while (kept < count && kept < qsizetype(written.size()) && IdenticalText(headers[kept].first, written[kept].name)
           && IdenticalText(headers[kept].second, written[kept].value))
        ++kept;
    written.resize(size_t(kept));
    qsizetype end = kept > 0 ? written.back().end : 0;
    qsizetype most = end;
    for (qsizetype i = kept; i < count; ++i)
        most += headers[i].first.size() + headers[i].second.size() + 3;
    if (lines.size() != most)
        lines.resize(most);
    bool ascii = true;
    for (qsizetype i = kept; i < count; ++i) {
        const auto& [nameText, value] = headers[i];
        const QStringView name = HttpHeaderText::Trimmed(QStringView(nameText));
        const bool expect = name.size() == 6 && name.compare(QLatin1String("Expect"), Qt::CaseInsensitive) == 0;
        if (!name.isEmpty() && ascii) {
            char* const start = lines.data() + end;
            char* to = start;
            ascii = HttpHeaderText::NarrowAscii(name, to);
            to += name.size();
            if (value.isEmpty()) {
                *to++ = ';';
            } else {
                *to++ = ':';
                *to++ = ' ';
                ascii = HttpHeaderText::NarrowAscii(QStringView(value), to) && ascii;
                to += value.size();
            }
            *to++ = '\0';
            if (ascii)
                end = to - lines.data();
            else
                lines.resize(end);
        }
        if (!name.isEmpty() && !ascii) {
            lines.append(name.toUtf8());
            if (value.isEmpty())
                lines.append(';');
            else
                lines.append(": ").append(value.toUtf8());
            lines.append('\0');
            end = lines.size();
        }
        written.push_back({nameText, value, end, expect});
    }
    if (lines.size() != end)
        lines.resize(end);
    bool hasExpect = false;
    qsizetype nodes = 0;
    qsizetype start = 0;
    for (const WrittenHeader& header : written) {
        hasExpect = hasExpect || header.expect;
        nodes += header.end > start ? 1 : 0;
        start = header.end;
    }
    if (!hasExpect && !request.body.isEmpty()) {
        lines.append("Expect:", 7).append('\0');
        ++nodes;
    }
    transfer->headerList = nullptr;
    if (nodes == 0)
        return;
    if (nodes > transfer->headerNodeRoom) {
        transfer->headerNodes = std::make_unique<curl_slist[]>(size_t(nodes));
        transfer->headerNodeRoom = nodes;
    }
    curl_slist* const node = transfer->headerNodes.get();
    qsizetype n = 0;
    const auto link = [&](qsizetype lineStart) {
        node[n].data = const_cast<char*>(lines.constData() + lineStart);
        node[n].next = n + 1 < nodes ? &node[n + 1] : nullptr;
        ++n;
    };
    start = 0;
    for (const WrittenHeader& header : written) {
        if (header.end > start)
            link(start);
        start = header.end;
    }
    if (n < nodes)
        link(start);
    transfer->headerList = &node[0];
}

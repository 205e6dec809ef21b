#pragma once

#include "platform/http_response.h"

#include <QtGlobal>

// Events of HttpClient for one request. A caller hands an implementation to
// HttpClient::Start; the same events are also raised as Qt signals.
class IHttpXComNotify {
public:
    virtual ~IHttpXComNotify() = default;
    // The status line and headers of the final answer arrived (body still to come).
    virtual void HeadersReceived(qint64 requestId, const HttpResponse& response)
    {
        Q_UNUSED(requestId);
        Q_UNUSED(response);
    }
    // Body bytes arrived: the count so far and the announced total (-1 when unknown).
    virtual void DataReceived(qint64 requestId, qint64 bytesReceived, qint64 bytesTotal)
    {
        Q_UNUSED(requestId);
        Q_UNUSED(bytesReceived);
        Q_UNUSED(bytesTotal);
    }
    // The request ended: successfully, stopped at its size limit, or failed with a reason.
    virtual void RequestFinished(qint64 requestId, const HttpResponse& response) = 0;
};

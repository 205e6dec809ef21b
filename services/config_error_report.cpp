#include "services/config_error_report.h"

#include "platform/trace_log.h"

namespace GlobalModule {

namespace {

ConfigErrorSender& Sender()
{
    static ConfigErrorSender sender;
    return sender;
}

} // namespace

void SetConfigErrorSender(ConfigErrorSender sender)
{
    Sender() = std::move(sender);
}

void SendConfigError(const QString& enginePackName, const QString& errorCode, const QString& context,
                     qint32 kind)
{
    try {
        TraceLog::Instance().Note(QStringLiteral("Engine definition error: %1 %2 (%3) kind %4")
                                      .arg(enginePackName, errorCode.left(10), context)
                                      .arg(kind));
        if (Sender())
            Sender()(enginePackName, errorCode.left(10), context, kind);
    } catch (...) {
        // The report's own failures stay inside it.
    }
}

} // namespace GlobalModule

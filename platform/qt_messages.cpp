#include "platform/qt_messages.h"

#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <utility>

namespace {

void Route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    (void)context;
    const char* kind = nullptr;
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        return;
    case QtWarningMsg: kind = "warning"; break;
    case QtCriticalMsg: kind = "critical"; break;
    case QtFatalMsg: kind = "fatal"; break;
    }
    // Before the application exists the log's folders are not known yet: the
    // lines wait for the first message after it.
    static QStringList waiting;
    const QString line = QStringLiteral("Qt %1: %2").arg(QString::fromLatin1(kind), message);
    if (QCoreApplication::instance() == nullptr) {
        waiting << line;
    } else {
        // A warning is detail; a critical message is an error of the run.
        for (const QString& earlier : std::exchange(waiting, {}))
            TraceLog::Instance().Detail(earlier);
        if (type == QtWarningMsg)
            TraceLog::Instance().Detail(line);
        else
            TraceLog::Instance().Note(line);
    }
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "rankwright: %s\n", qPrintable(message));
        std::fflush(stderr);
    }
}

} // namespace

namespace QtMessages {

void RouteToTraceLog()
{
    qInstallMessageHandler(Route);
}

} // namespace QtMessages

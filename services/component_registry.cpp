#include "services/component_registry.h"

#include "platform/trace_log.h"

#include <QHash>
#include <QPointer>

namespace ComponentRegistry {

namespace {

QHash<QString, Component>& Components()
{
    static QHash<QString, Component> components;
    return components;
}

QPointer<QObject>& Host()
{
    static QPointer<QObject> host;
    return host;
}

} // namespace

void Register(const QString& className, Component component)
{
    if (!component.createControl && !component.application)
        Components().remove(className);
    else
        Components().insert(className, std::move(component));
}

bool IsRegistered(const QString& className)
{
    return Components().contains(className);
}

QObject* CreateControl(const QString& className)
{
    const Component component = Components().value(className);
    if (!component.createControl)
        return nullptr;
    try {
        return component.createControl();
    } catch (const std::exception& error) {
        TraceLog::Instance().Note(
            QStringLiteral("%1 could not be created: %2").arg(className, QString::fromUtf8(error.what())));
    } catch (...) {
        TraceLog::Instance().Note(QStringLiteral("%1 could not be created").arg(className));
    }
    return nullptr;
}

std::shared_ptr<IComponentApplication> Application(const QString& className)
{
    return Components().value(className).application;
}

void SetEventsHost(QObject* host)
{
    Host() = host;
}

QObject* EventsHost()
{
    return Host().data();
}

void Clear()
{
    Components().clear();
    Host() = nullptr;
}

} // namespace ComponentRegistry

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The application object of a companion component (the meta-tag tool, the
// link-check tool): its version, and whether it has been connected to the
// program. A component is connected once; its own answer to HasHost stops
// later hand-overs.
class IComponentApplication {
public:
    virtual ~IComponentApplication() = default;
    // The component's version; empty (or an exception) when it cannot tell.
    virtual QString Version() const = 0;
    virtual bool HasHost() const = 0;
    // Connects the component: the object that receives its status, help,
    // results and shutdown requests (the main window, an ICtlEvents), then the
    // browser path and the program's web-page file patterns.
    virtual void SetHost(QObject* eventsHost) = 0;
    virtual void SetBrowserPath(const QString& path) = 0;
    virtual void SetWebPageExtensions(const QString& patterns) = 0;
};

// The companion components installed beside the program, by the class names
// their controls are made by ("BMTagalchemist4.TagalchemistCtl",
// "BMAnchorsentry4.AnchorsentryCtl", "BMTagalchemist4.TGDuplicateTagFinderCtl").
// This installation registers none; a test registers its own. A control is a
// QObject (the windows' layer knows its widget class).
namespace ComponentRegistry {

inline constexpr const char* TagControlClass = "BMTagalchemist4.TagalchemistCtl";
inline constexpr const char* DuplicateFinderControlClass = "BMTagalchemist4.TGDuplicateTagFinderCtl";
inline constexpr const char* LinkControlClass = "BMAnchorsentry4.AnchorsentryCtl";

struct Component {
    // Makes a new control; nullptr (or an exception) when it cannot.
    std::function<QObject*()> createControl;
    // The application object of the component's library.
    std::shared_ptr<IComponentApplication> application;
};

// Registers (or, with an empty component, forgets) the component of a class name.
void Register(const QString& className, Component component);
bool IsRegistered(const QString& className);
// A new control of the class; nullptr when none is registered or it made none
// (what the maker raises is passed over and traced).
QObject* CreateControl(const QString& className);
// The application object of the class's library; nullptr when none.
std::shared_ptr<IComponentApplication> Application(const QString& className);

// The object that the components' requests go to once they are connected
// (the main window sets itself while it is loaded).
void SetEventsHost(QObject* host);
QObject* EventsHost();

// Forgets every registration and the events host (tests).
void Clear();

} // namespace ComponentRegistry

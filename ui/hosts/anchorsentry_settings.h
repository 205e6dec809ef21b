#pragma once

#include <QString>

// The settings that every link control of the process shares
// (AnchorsentryApp.Settings).
class AnchorsentrySettings {
public:
    virtual ~AnchorsentrySettings() = default;
    virtual void SetWebPageEditorPath(const QString& path) = 0;
    // Bare extensions separated by "," ("htm,html").
    virtual void SetWebPageExtensions(const QString& extensions) = 0;
    // The link component's own connection dialog.
    virtual void ShowConnectionSettings() = 0;
};

#pragma once

#include "ui/controls/pixel_rect.h"

#include <QBrush>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <memory>

class QPainter;

// The visual-style service of the owner-drawn controls: themed header and
// list-view parts, drawn through the application's QStyle. Visual styles are
// on by default; switched off (SetThemeActive(false)) the service opens no
// theme, and the controls draw the classic look themselves (raised header
// buttons, sunken frame). One shared instance serves every control; a test
// puts a recording double in its place (tests/support/recording_theme_helper.h).
//
// Part, state and property numbers are those of the platform's visual styles.
class ThemeHelper {
public:
    // "Header": parts and states.
    static constexpr int HeaderItem = 1;
    static constexpr int HeaderItemRight = 3;
    static constexpr int StateNormal = 1;
    static constexpr int StateHot = 2;
    static constexpr int StatePressed = 3;
    // "ListView": the list-view item part, drawn as the list frame.
    static constexpr int ListViewItem = 1;
    // The text-colour property.
    static constexpr int TextColor = 3803;

    virtual ~ThemeHelper() = default;

    // The shared instance (a QStyleThemeHelper until one is put in its place).
    static ThemeHelper& Shared();
    // Puts the instance in place of the shared one; returns the one it replaces.
    // Null restores the default.
    static std::shared_ptr<ThemeHelper> SetShared(std::shared_ptr<ThemeHelper> helper);

    // True while visual styles are in use.
    virtual bool IsThemeActive() = 0;
    // A theme handle for the class ("Header" or "ListView") of the window, or
    // 0 when there is none (styles off, or an unknown class): 0 makes the
    // caller draw the classic way.
    virtual qint32 OpenThemeData(QWidget* window, const QString& className) = 0;
    // Draws the part in the state into the rectangle, only within the clip.
    virtual void DrawThemeBackground(qint32 theme, QPainter& painter, int part, int state, const PixelRect& rect,
                                     const PixelRect& clip) = 0;
    // 0 when the colour (0x00BBGGRR) was filled in; anything else makes the
    // caller use a system colour.
    virtual qint32 GetThemeColor(qint32 theme, int part, int state, int property, qint32& color) = 0;
    // A brush of the system colour with the index, or Qt::NoBrush.
    virtual QBrush GetThemeSysColorBrush(qint32 theme, int colorIndex) = 0;
    virtual void CloseThemeData(qint32 theme) = 0;
    // Asks that the window be told when the mouse leaves it. Qt sends every
    // widget a leave event anyway; the call is kept so that the order of the
    // controls' requests stays visible to tests.
    virtual void TrackMouseEvent(QWidget* window) = 0;
};

// The service over the application's QStyle.
class QStyleThemeHelper : public ThemeHelper {
public:
    static constexpr qint32 HeaderTheme = 1;
    static constexpr qint32 ListViewTheme = 2;

    void SetThemeActive(bool active) { m_active = active; }

    bool IsThemeActive() override;
    qint32 OpenThemeData(QWidget* window, const QString& className) override;
    void DrawThemeBackground(qint32 theme, QPainter& painter, int part, int state, const PixelRect& rect,
                             const PixelRect& clip) override;
    qint32 GetThemeColor(qint32 theme, int part, int state, int property, qint32& color) override;
    QBrush GetThemeSysColorBrush(qint32 theme, int colorIndex) override;
    void CloseThemeData(qint32 theme) override;
    void TrackMouseEvent(QWidget* window) override;

private:
    bool m_active = true;
    QPointer<QWidget> m_window;
};

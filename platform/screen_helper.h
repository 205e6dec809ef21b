#pragma once

#include <QRect>
#include <memory>

// What ScreenHelper asks of the screen: the window layer installs the one of
// Qt's screens (ui/qt_screen_backend.h). Without one there is no screen: 96 dpi,
// 800 x 600 pixels, and the pointer is only remembered.
class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    // False when there is no primary screen (the answers below are then not asked).
    virtual bool HasScreen() const = 0;
    virtual double LogicalDpiX() const = 0;
    virtual double LogicalDpiY() const = 0;
    // The primary screen less task bars, and the whole of it, in pixels.
    virtual QRect AvailableGeometry() const = 0;
    virtual QRect Geometry() const = 0;
    // False when no pointer can be shown (no GUI application).
    virtual bool CanSetPointer() const = 0;
    // Puts the program-wide hourglass on (true) or takes it away (false).
    virtual void SetWaitPointer(bool on) = 0;
};

// The screen object the windows use: the mouse pointer of the whole program
// (11 = hourglass while work runs, 0 = the default), twips per pixel and the
// work area of the primary screen.
class ScreenHelper {
public:
    static constexpr int DefaultPointer = 0;
    static constexpr int Hourglass = 11;

    static ScreenHelper& Instance();

    bool Initialised() const { return m_backend != nullptr; }
    void Initialise(std::shared_ptr<ScreenBackend> backend);

    // The program-wide mouse pointer: 11 shows the hourglass, 0 restores the
    // default. Other values are taken as the default.
    int MousePointer() const { return m_pointer; }
    void SetMousePointer(int pointer);

    // Twips per pixel of the primary screen as a whole number (15 at 96 dpi).
    int TwipsPerPixelX() const;
    int TwipsPerPixelY() const;

    // The part of the primary screen not taken by task bars, in pixels and in twips.
    QRect WorkArea() const;
    QRect WorkAreaTwips() const;
    // The whole primary screen in twips.
    int Width() const;
    int Height() const;

private:
    ScreenHelper() = default;

    bool HasScreen() const { return m_backend && m_backend->HasScreen(); }

    std::shared_ptr<ScreenBackend> m_backend;
    int m_pointer = DefaultPointer;
    bool m_overridden = false;
};

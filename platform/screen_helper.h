#pragma once

#include <QRect>

class QGuiApplication;

// The screen object the windows use: the mouse pointer of the whole program
// (11 = hourglass while work runs, 0 = the default), twips per pixel and the
// work area of the primary screen.
class ScreenHelper {
public:
    static constexpr int DefaultPointer = 0;
    static constexpr int Hourglass = 11;

    static ScreenHelper& Instance();

    bool Initialised() const { return m_app != nullptr; }
    void Initialise(QGuiApplication* app);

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

    QGuiApplication* m_app = nullptr;
    int m_pointer = DefaultPointer;
    bool m_overridden = false;
};

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

class QWidget;

// The look every control test draws with, whatever the machine: the Fusion
// style, a fixed palette and DejaVu Sans 9 pt (fonts-dejavu-core). A test
// fixture constructs one ControlTestStyle; it restores the application's style,
// palette and font when it goes.
class ControlTestStyle {
public:
    ControlTestStyle();
    ~ControlTestStyle();
    ControlTestStyle(const ControlTestStyle&) = delete;
    ControlTestStyle& operator=(const ControlTestStyle&) = delete;

    // The fixed palette's colours.
    static QColor Window() { return QColor(240, 240, 240); }
    static QColor Base() { return QColor(255, 255, 255); }
    static QColor Text() { return QColor(0, 0, 0); }
    static QColor Button() { return QColor(236, 233, 216); }
    static QColor ButtonText() { return QColor(0, 0, 0); }
    static QColor Light() { return QColor(255, 255, 255); }
    static QColor Midlight() { return QColor(241, 239, 226); }
    static QColor Dark() { return QColor(172, 168, 153); }
    static QColor Shadow() { return QColor(113, 111, 100); }
    static QColor Highlight() { return QColor(49, 106, 197); }
    static QColor HighlightedText() { return QColor(255, 255, 255); }
    static QFont Font();

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// Grabs the widget, writes it as <build>/control_pngs/<name>.png and returns
// the image (one device pixel per logical pixel on the offscreen platform).
QImage GrabControl(QWidget& widget, const QString& name);

/*
 * Swaps the application's style, palette and font for fixed ones during the object's life, and
 * saves pictures of widgets drawn with them. The constructor takes its snapshot before it changes
 * anything, and the destructor puts that snapshot back. The state is application-wide, so nested
 * objects have to end in reverse order.
 */
#include "tests/support/control_test_style.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// The style is kept by name, not by pointer, because QApplication owns its style and deletes the
// old one when another is set.
struct ControlTestStyle::Saved {
    QString styleName;
    QPalette palette;
    QFont font;
};

QFont ControlTestStyle::Font()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    // Without anti-aliasing glyph edges are not blended with the background, which keeps text
    // pixels at plain colours.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

ControlTestStyle::ControlTestStyle()
    : m_saved(std::make_unique<Saved>(Saved{QApplication::style() != nullptr ? QApplication::style()->name() : QString(),
                        QApplication::palette(), QApplication::font()}))
{
    // The palette follows the style, so that the colours set here have the last word.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    // All three groups get the same colours, so a control looks the same whether or not its window
    // is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Window());
        palette.setColor(group, QPalette::WindowText, Text());
        palette.setColor(group, QPalette::Base, Base());
        palette.setColor(group, QPalette::AlternateBase, Window());
        palette.setColor(group, QPalette::Text, Text());
        palette.setColor(group, QPalette::Button, Button());
        palette.setColor(group, QPalette::ButtonText, ButtonText());
        palette.setColor(group, QPalette::Light, Light());
        palette.setColor(group, QPalette::Midlight, Midlight());
        palette.setColor(group, QPalette::Dark, Dark());
        palette.setColor(group, QPalette::Mid, Dark());
        palette.setColor(group, QPalette::Shadow, Shadow());
        palette.setColor(group, QPalette::Highlight, Highlight());
        palette.setColor(group, QPalette::HighlightedText, HighlightedText());
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, Text());
    }
    // This has to come after the loop, which sets the same role to black for the disabled group as
    // well.
    palette.setColor(QPalette::Disabled, QPalette::Text, Dark());
    QApplication::setPalette(palette);
    QApplication::setFont(Font());
}

ControlTestStyle::~ControlTestStyle()
{
    // With no name saved, Fusion stays in place while palette and font still go back.
    if (!m_saved->styleName.isEmpty())
        QApplication::setStyle(QStyleFactory::create(m_saved->styleName));
    QApplication::setPalette(m_saved->palette);
    QApplication::setFont(m_saved->font);
}

QImage GrabControl(QWidget& widget, const QString& name)
{
    // One fixed pixel format without alpha makes images comparable whatever format the grab had.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR) + QStringLiteral("/control_pngs");
    QDir().mkpath(folder);
    // A failed write costs only the file; the caller gets the image all the same.
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

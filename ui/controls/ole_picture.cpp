/*
 * Converts an image's pixel size to HIMETRIC through its dpi and back to screen pixels through
 * twips, and paints it with QPainter, which scales it to the target box.
 */
#include "ui/controls/ole_picture.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

OlePicture::OlePicture(QImage image, double dpi)
    : m_image(std::move(image)),
      m_dpi(dpi > 0 ? dpi : 96.0)
{
}

qint32 OlePicture::Width() const
{
    return static_cast<qint32>(std::nearbyint(m_image.width() * 2540.0 / m_dpi));
}

qint32 OlePicture::Height() const
{
    return static_cast<qint32>(std::nearbyint(m_image.height() * 2540.0 / m_dpi));
}

void OlePicture::Render(QPainter& painter, int x, int y, int width, int height) const
{
    if (m_image.isNull() || width == 0 || height == 0)
        return;
    // A negative height moves the top up: y 40 with height -32 paints rows 8 to 39.
    const int top = height < 0 ? y + height : y;
    painter.drawImage(QRect(x, top, std::abs(width), std::abs(height)), m_image);
}

int OlePicture::HimetricToPixels(qint32 himetric, double twipsPerPixel)
{
    if (!(twipsPerPixel > 0))
        return 0;
    return static_cast<int>(std::nearbyint(himetric / 2540.0 * (1440.0 / twipsPerPixel)));
}

#pragma once

#include <QImage>
#include <QtGlobal>

class QPainter;

// A picture as the list controls hold their icons: its size in HIMETRIC
// units (hundredths of a millimetre) and a Render that draws the whole picture
// upright, scaled into a box, its transparent parts left unpainted.
class OlePicture {
public:
    OlePicture() = default;
    // dpi: the resolution at which the image's pixels are meant (96 on the
    // standard screen, where 32 pixels are 847 HIMETRIC).
    explicit OlePicture(QImage image, double dpi = 96.0);

    bool IsNull() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }
    qint32 Width() const;
    qint32 Height() const;

    // Draws the picture into the box of width x |height| pixels at x. With a
    // negative height, y is the box's bottom (as the list controls pass it:
    // their source starts at the picture's height and runs upwards, which
    // comes out upright); with a positive one, y is its top.
    void Render(QPainter& painter, int x, int y, int width, int height) const;

    // Pixels of a HIMETRIC length at the screen's twips per pixel:
    // himetric / 2540 x (1440 / twipsPerPixel), to the nearest whole number
    // (halves to even).
    static int HimetricToPixels(qint32 himetric, double twipsPerPixel);

private:
    QImage m_image;
    double m_dpi = 96.0;
};

#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <functional>

class QPainter;

// A list of images of one size, found by number (from 1, in the order added)
// or by key, as the main window keeps its pictures and the icon view draws
// them. An image of another size is scaled to the list's size when added.
class ImageList {
public:
    ImageList() = default;
    ImageList(int imageWidth, int imageHeight);

    // Set before the first image; 0 takes the first image's size.
    int ImageWidth() const { return m_width; }
    int ImageHeight() const { return m_height; }
    void SetImageSize(int width, int height);

    // Adds the image under the key (empty: no key) and returns its number;
    // 0 when the key is taken already (keys ignore letter case).
    int Add(const QPixmap& image, const QString& key = {});
    // The same for an image that make draws the first time it is asked for
    // (Picture, Draw), once the list's size is set (scaled to it as Add does);
    // before that it is drawn at once.
    int AddLater(std::function<QPixmap()> make, const QString& key = {});
    int Count() const { return static_cast<int>(m_images.size()); }
    void Clear();

    // The number of an image by its number or key (a number as text counts as
    // a key); 0 when there is none.
    int IndexOf(const QVariant& indexOrKey) const;
    // The image, or a null pixmap when there is none.
    QPixmap Picture(const QVariant& indexOrKey) const;
    // Draws the image with its top left corner at (x, y); false (and nothing
    // drawn) when there is no such image.
    bool Draw(const QVariant& indexOrKey, QPainter& painter, int x, int y) const;

private:
    // The image at the 1-based index, drawn now when it was added for later.
    const QPixmap& Image(int index) const;
    QPixmap Fitted(const QPixmap& image) const;

    int m_width = 0;
    int m_height = 0;
    mutable QList<QPixmap> m_images;
    // Makers of images not drawn yet, by 1-based index.
    mutable QHash<int, std::function<QPixmap()>> m_later;
    QHash<QString, int> m_keys;
};

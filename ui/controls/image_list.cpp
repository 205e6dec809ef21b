/*
 * Stores pixmaps in the order added, with a number one above their position, and finds them by
 * that number or by key. An image added for later leaves a null pixmap in its place until Image
 * runs its maker. The three containers share the same numbers, so they grow and are cleared
 * together.
 */
#include "ui/controls/image_list.h"

#include <QPainter>

namespace {

QString KeyOf(const QString& key)
{
    // Raises each character by itself, so the key keeps its length; "Save" and "SAVE" become the
    // same key.
    QString upper = key;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

} // namespace

ImageList::ImageList(int imageWidth, int imageHeight)
    : m_width(imageWidth),
      m_height(imageHeight)
{
}

// Images stored already keep their size; those still waiting are scaled to the new one when drawn.
void ImageList::SetImageSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

int ImageList::Add(const QPixmap& image, const QString& key)
{
    if (!key.isEmpty() && m_keys.contains(KeyOf(key)))
        return 0;
    // A null first image leaves the size at 0, so the next image added sets it.
    if (m_width <= 0 || m_height <= 0) {
        m_width = image.width();
        m_height = image.height();
    }
    m_images.append(Fitted(image));
    const int index = static_cast<int>(m_images.size());
    if (!key.isEmpty())
        m_keys.insert(KeyOf(key), index);
    return index;
}

int ImageList::AddLater(std::function<QPixmap()> make, const QString& key)
{
    // Without a size the maker must run now, since its image sets the size. An empty maker adds a
    // null pixmap, which still takes a number.
    if (m_width <= 0 || m_height <= 0 || !make)
        return Add(make ? make() : QPixmap(), key);
    if (!key.isEmpty() && m_keys.contains(KeyOf(key)))
        return 0;
    // The placeholder holds the position, so later images get the right numbers.
    m_images.append(QPixmap());
    const int index = static_cast<int>(m_images.size());
    m_later.insert(index, std::move(make));
    if (!key.isEmpty())
        m_keys.insert(KeyOf(key), index);
    return index;
}

QPixmap ImageList::Fitted(const QPixmap& image) const
{
    if (!image.isNull() && (image.width() != m_width || image.height() != m_height))
        return image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

const QPixmap& ImageList::Image(int index) const
{
    if (const auto it = m_later.find(index); it != m_later.end()) {
        // Taken out of the hash before it runs, so the maker runs once and may itself use the list
        // without disturbing the iterator.
        const std::function<QPixmap()> make = std::move(*it);
        m_later.erase(it);
        m_images[index - 1] = Fitted(make());
    }
    return m_images.at(index - 1);
}

void ImageList::Clear()
{
    m_images.clear();
    m_later.clear();
    m_keys.clear();
}

int ImageList::IndexOf(const QVariant& indexOrKey) const
{
    if (!indexOrKey.isValid())
        return 0;
    if (indexOrKey.typeId() == QMetaType::QString)
        return m_keys.value(KeyOf(indexOrKey.toString()), 0);
    bool ok = false;
    const int index = indexOrKey.toInt(&ok);
    // Picture and Draw rely on this range check, because Image does not test its index.
    return ok && index >= 1 && index <= Count() ? index : 0;
}

QPixmap ImageList::Picture(const QVariant& indexOrKey) const
{
    const int index = IndexOf(indexOrKey);
    return index == 0 ? QPixmap() : Image(index);
}

bool ImageList::Draw(const QVariant& indexOrKey, QPainter& painter, int x, int y) const
{
    const int index = IndexOf(indexOrKey);
    if (index == 0)
        return false;
    painter.drawPixmap(x, y, Image(index));
    return true;
}

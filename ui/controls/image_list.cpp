#include "ui/controls/image_list.h"

#include <QPainter>

namespace {

QString KeyOf(const QString& key)
{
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

void ImageList::SetImageSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

int ImageList::Add(const QPixmap& image, const QString& key)
{
    if (!key.isEmpty() && m_keys.contains(KeyOf(key)))
        return 0;
    if (m_width <= 0 || m_height <= 0) {
        m_width = image.width();
        m_height = image.height();
    }
    QPixmap stored = image;
    if (!stored.isNull() && (stored.width() != m_width || stored.height() != m_height))
        stored = stored.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.append(stored);
    const int index = static_cast<int>(m_images.size());
    if (!key.isEmpty())
        m_keys.insert(KeyOf(key), index);
    return index;
}

void ImageList::Clear()
{
    m_images.clear();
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
    return ok && index >= 1 && index <= Count() ? index : 0;
}

QPixmap ImageList::Picture(const QVariant& indexOrKey) const
{
    const int index = IndexOf(indexOrKey);
    return index == 0 ? QPixmap() : m_images.at(index - 1);
}

bool ImageList::Draw(const QVariant& indexOrKey, QPainter& painter, int x, int y) const
{
    const int index = IndexOf(indexOrKey);
    if (index == 0)
        return false;
    painter.drawPixmap(x, y, m_images.at(index - 1));
    return true;
}

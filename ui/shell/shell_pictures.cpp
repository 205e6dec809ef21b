#include "ui/shell/shell_pictures.h"

#include "ui/controls/image_list.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStringList>

namespace ShellPictures {

QPixmap Picture(const QString& key, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const uint hue = qHash(key) % 360;
    painter.setBrush(QColor::fromHsv(static_cast<int>(hue), 150, 200));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QString letters;
    for (const QString& word : key.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (letters.size() < 2 && word.at(0).isLetterOrNumber())
            letters += word.at(0).toUpper();
    }
    QFont font = painter.font();
    font.setPixelSize(qMax(6, size * 2 / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letters);
    return pixmap;
}

const QStringList& ImageKeys()
{
    static const QStringList keys = {
        QStringLiteral("Mission Manager"), QStringLiteral("Reporter"),        QStringLiteral("Page Builder"),
        QStringLiteral("Rode Zarazi"),     QStringLiteral("Upload Manager"),  QStringLiteral("Submitter"),
        QStringLiteral("Tallyhawk Analytics"), QStringLiteral("Scheduler"),   QStringLiteral("Tag Alchemist"),
        QStringLiteral("Anchor Sentry"),   QStringLiteral("Thornwall"),       QStringLiteral("Add New"),
        QStringLiteral("Application"),     QStringLiteral("Connection"),      QStringLiteral("Tag Editor"),
        QStringLiteral("Duplicate Finder"), QStringLiteral("Missing Finder"), QStringLiteral("Wordtracker Keywords"),
    };
    return keys;
}

void FillImageList(ImageList& images)
{
    images.SetImageSize(32, 32);
    for (const QString& key : ImageKeys())
        images.Add(Picture(key, 32), key);
}

} // namespace ShellPictures

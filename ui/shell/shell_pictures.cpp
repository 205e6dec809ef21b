#include "ui/shell/shell_pictures.h"

#include "platform/app_identity.h"
#include "ui/controls/image_list.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QStringList>

namespace ShellPictures {

QString IconName(const QString& key)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("New"), QStringLiteral("document-new")},
        {QStringLiteral("Open"), QStringLiteral("document-open")},
        {QStringLiteral("Save"), QStringLiteral("document-save")},
        {QStringLiteral("Start"), QStringLiteral("media-playback-start")},
        {QStringLiteral("Pause"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("Stop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("Results"), QStringLiteral("document-print-preview")},
        {QStringLiteral("Help"), QStringLiteral("help-browser")},
        {QStringLiteral("Mission Manager"), QStringLiteral("folder")},
        {QStringLiteral("Reporter"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("Scheduler"), QStringLiteral("appointment-new")},
        {QStringLiteral("Application"), QStringLiteral("preferences-system")},
        {QStringLiteral("Connection"), QStringLiteral("network-wired")},
        {QStringLiteral("Add New"), QStringLiteral("list-add")},
    };
    return names.value(key);
}

QPixmap Picture(const QString& key, int size)
{
    if (const QString name = IconName(key); !name.isEmpty()) {
        const QIcon shipped(AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/") + name
                                                                     + QStringLiteral(".png")));
        const QIcon icon = QIcon::fromTheme(name, shipped);
        if (!icon.isNull())
            return icon.pixmap(size, size);
    }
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
    // Drawn when first shown: drawing the letters of the first takes a font of its own.
    for (const QString& key : ImageKeys())
        images.AddLater([key] { return Picture(key, 32); }, key);
}

} // namespace ShellPictures

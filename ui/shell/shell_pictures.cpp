/*
 * Turns picture keys into pixmaps for the shell and fills an image list with them. IconName maps a
 * key to a desktop icon name, Picture looks that name up in the theme and falls back to shipped
 * files, and FillImageList registers a deferred Picture call for the keys in ImageKeys.
 */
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

// The table is built on the first call and kept. Keys match exactly, including case and spaces:
// "Add New" gives "list-add", while "add new" gives an empty string, which sends Picture to the
// program's own icon.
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
        {QStringLiteral("Page Builder"), QStringLiteral("text-html")},
        {QStringLiteral("Rode Zarazi"), QStringLiteral("system-search")},
        {QStringLiteral("Upload Manager"), QStringLiteral("network-transmit")},
        {QStringLiteral("Submitter"), QStringLiteral("applications-internet")},
        {QStringLiteral("Tallyhawk Analytics"), QStringLiteral("x-office-presentation")},
        {QStringLiteral("Tag Alchemist"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("Anchor Sentry"), QStringLiteral("network-error")},
        {QStringLiteral("Thornwall"), QStringLiteral("emblem-important")},
        {QStringLiteral("Tag Editor"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("Duplicate Finder"), QStringLiteral("edit-copy")},
        {QStringLiteral("Missing Finder"), QStringLiteral("edit-find")},
        {QStringLiteral("Wordtracker Keywords"), QStringLiteral("format-justify-left")},
    };
    return names.value(key);
}

QPixmap Picture(const QString& key, int size)
{
    if (const QString name = IconName(key); !name.isEmpty()) {
        // For the key "New" this is icons/document-new.png in the program's data.
        const QIcon shipped(AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/") + name
                                                                     + QStringLiteral(".png")));
        // The theme wins; the shipped icon is returned only when the theme has none of that name.
        const QIcon icon = QIcon::fromTheme(name, shipped);
        if (!icon.isNull())
            return icon.pixmap(size, size);
    }
    // Anything else shows the program's own icon.
    const QIcon program(AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/rankwright.png")));
    // The size is a request: QIcon does not enlarge, so a smaller source can give a smaller
    // pixmap.
    return program.pixmap(size, size);
}

// The position of a key is its picture number: "Mission Manager" is 0, "Reporter" 1 and
// "Wordtracker Keywords" 17. A key put in the middle would shift the numbers after it, so new ones
// belong at the end. The list is static, so the returned reference stays valid.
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

// The lambdas run after this function has returned, so each holds its own copy of the key. The
// size set here and the 32 passed to Picture have to agree.
void FillImageList(ImageList& images)
{
    images.SetImageSize(32, 32);
    // Drawn when first shown: drawing the letters of the first takes a font of its own.
    for (const QString& key : ImageKeys())
        images.AddLater([key] { return Picture(key, 32); }, key);
}

} // namespace ShellPictures

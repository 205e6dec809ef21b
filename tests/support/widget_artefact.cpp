/*
 * Renders a widget into a PNG below the build tree, creating the folder first because saving a
 * pixmap does not create one.
 */
#include "tests/support/widget_artefact.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString SaveWidgetArtefact(QWidget& widget, const QString& folder, const QString& name)
{
    const QString dir = QStringLiteral(RANKWRIGHT_BINARY_DIR "/test-artefacts/") + folder;
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    return widget.grab().save(path) ? path : QString();
}

#include "ui/form_icon.h"

#include "core/common_module.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QWidget>

namespace CommonModule {

void SetFormIcon(QWidget* window)
{
    if (!window || InIDE())
        return;
    const QString resource = ProgramIconResource();
    if (!QFile::exists(resource))
        return;
    const QIcon icon(resource);
    if (icon.isNull())
        return;
    window->setWindowIcon(icon);
    // Every other window, child window and dialog takes it too.
    if (qApp)
        QApplication::setWindowIcon(icon);
}

} // namespace CommonModule

#include "ui/form_icon.h"

#include "core/common_module.h"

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
    if (!icon.isNull())
        window->setWindowIcon(icon);
}

} // namespace CommonModule

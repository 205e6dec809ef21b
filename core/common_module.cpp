#include "core/common_module.h"

#include "core/case_fold.h"

#include "platform/common_procs.h"
#include "platform/localizer.h"
#include "platform/screen_helper.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

namespace CommonModule {

QString GetLocalizedString(qint32 id, const QString& defaultText)
{
    return Localizer::Instance().Text(id, defaultText);
}

bool IsWindowsNT()
{
    // Qt's upper case is Unicode's on every platform: the answer is fixed.
    return true;
}

QString ToUpperCase(const QString& text)
{
    return CaseFold::ToUpper(QStringView(text));
}

void DeleteFile(const QString& path, bool option)
{
    CommonProcs::FileOperations().Delete(path, option);
}

ScreenHelper& GetScreen()
{
    ScreenHelper& screen = ScreenHelper::Instance();
    if (!screen.Initialised())
        screen.Initialise(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    return screen;
}

bool InIDE()
{
    return false;
}

QString ProgramIconResource()
{
    return QStringLiteral(":/icons/rankwright.png");
}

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

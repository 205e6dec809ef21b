#include "core/common_module.h"

#include "core/case_fold.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/localizer.h"
#include "platform/screen_helper.h"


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
    // The window layer hands the screen its backend at start (ui/qt_backends.h).
    return ScreenHelper::Instance();
}

bool InIDE()
{
    return false;
}

QString ProgramIconResource()
{
    return AppIdentity::Instance().ProgramDataFile(QStringLiteral("icons/rankwright.png"));
}

} // namespace CommonModule

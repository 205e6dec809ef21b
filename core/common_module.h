#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class ScreenHelper;

// The most used small helpers of the whole program.
namespace CommonModule {

// The text of the id in the current language, or defaultText (with the
// four-character escape pairs \r\n turned into CR LF). Placeholders (%1 ...)
// and "&" marks stay for the caller.
QString GetLocalizedString(qint32 id, const QString& defaultText);

// Upper case one UTF-16 code unit for one (QChar::toUpper), independent of the
// user's locale, so positions in the text and its upper-case copy correspond.
QString ToUpperCase(const QString& text);

// The program runs on a platform with a Unicode upper case: always True here.
bool IsWindowsNT();

// Deletes a file through CommonProcs' file operations. The option is passed on
// unchanged.
void DeleteFile(const QString& path, bool option);

// The screen helper, handed the application object on first use.
ScreenHelper& GetScreen();

// A child keeps a weak reference to its owner (never a counted one, so no
// cycle forms) and turns it into a usable reference only while it needs it.
// An empty reference, or one whose owner has gone, gives no object.
//
// For QObject owners kept in a QPointer:
template <typename T>
T* ObjectFromPtr(const QPointer<T>& owner)
{
    return owner.data();
}
// For owners shared through std::shared_ptr and kept as a std::weak_ptr: the
// answer is a counted reference that keeps the owner alive while it is held.
template <typename T>
std::shared_ptr<T> ObjectFromPtr(const std::weak_ptr<T>& owner)
{
    return owner.lock();
}

// True only inside the development environment: never here.
bool InIDE();

// SetFormIcon, which gives a window the program's icon, is in ui/form_icon.h.

// The path of the program's icon among the program's data.
QString ProgramIconResource();

} // namespace CommonModule

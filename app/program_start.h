#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program's entry settles before its application object exists: the
// answer to --help and --version, which need no window, and the window
// platform, which Qt fixes when the application object is made.
namespace ProgramStart {

enum class Request { Run, Help, Version };
// --help (-h, -?) or --version among the arguments after the program's name.
Request RequestOf(const QStringList& arguments);

// Every switch the command line takes, the mission files it opens and the
// environment the program reads, for --help.
QString UsageText();
// "Rankwright <version>", for --version.
QString VersionText();
// The program's version (the project's).
QString Version();

// The platform to make the application on, or empty for Qt's own choice:
// "offscreen" where nobody can see a window (no display is set) and where the
// command line needs none (--help, --version, or START(...) with CLOSE and
// HIDELOG: a run that ends by itself and opens no log). A platform named in
// the environment (QT_QPA_PLATFORM) or with -platform is left alone.
QByteArray PlatformFor(const QStringList& arguments, bool displaySet, bool platformNamed);
// The same for this process's environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM).
QByteArray PlatformFor(const QStringList& arguments);

} // namespace ProgramStart

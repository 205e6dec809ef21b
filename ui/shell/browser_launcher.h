#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class QWidget;

// Hands files and addresses to programs outside: the browser program that the
// settings name, started with an argument list (never a shell command line),
// and the default program of the desktop (QDesktopServices). Tests install a
// subclass that records the calls instead of opening anything.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;

    // Starts the program with the arguments, detached. False when it cannot be started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments);

    // Opens the file or address with the desktop's default program. Answers a
    // result code as the shell's open call numbers them: above 32 for success;
    // 2 a local file that does not exist, 3 its folder does not exist, 31 no
    // program for it. Only http, https, ftp, mailto and file addresses and
    // local files are opened; anything else answers 31.
    virtual qint32 ShellOpen(QWidget* owner, const QString& fileName);

    // The argument that names the file or address to a program: an address with
    // a scheme as it stands, a local path made absolute (so it never reads as an
    // option).
    static QString ProgramArgument(const QString& fileName);
    // True when the text starts with a scheme of two or more characters ("http:").
    static bool HasScheme(const QString& text);

    // The launcher in use.
    static BrowserLauncher& Instance();
    // Replaces it; nullptr restores the real one.
    static void SetInstance(std::shared_ptr<BrowserLauncher> launcher);
};

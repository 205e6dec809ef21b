#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The user's own web-page editor, started on a page of the analysis (Edit Web
// Page Now of the editor tab, View Source of the top-pages dialog). The editor
// is the one the settings name, else the desktop's text editor; the page is
// its one argument, an absolute path, so no blank, quote or shell character in
// the name changes what runs: the program is started with an argument list,
// never through a shell.
namespace ExternalEditor {

// Starts the program with the arguments (the window layer's launcher); false
// when it could not be started.
using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

enum class Outcome {
    Started,
    NoPage,        // no page was named: nothing happens
    BadEditorPath, // no editor, or its path names no file: message 8701
    StartFailed    // the editor could not be started: message 8703
};

// The editor's arguments for a page: the page's absolute path, alone.
QStringList Arguments(const QString& page);

// Starts the editor on the page (blanks around the name trimmed); the
// failures are shown as warnings.
Outcome EditPage(const QString& page, const Starter& start);

} // namespace ExternalEditor

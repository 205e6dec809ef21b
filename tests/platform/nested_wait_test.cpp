/*
 * Guards the rule that product code waits inside a call only through NestedWait or ModalWait. One
 * test walks the source tree, strips comments and strings from each line and matches the rest
 * against patterns of waiting calls; another feeds sample lines to the same stripping and
 * patterns. The last test runs real waits and checks what an observer hears and how the nesting
 * depth moves.
 */
#include "platform/nested_wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <vector>

namespace {

// absolutePath() of a path gives the folder that holds its last part, so for /src/data this
// returns /src. The searches and the relative paths start from there.
QString SourceRoot()
{
    return QFileInfo(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR)).absolutePath();
}

// The folders of the program itself: everything it runs, none of its tests,
// benchmarks or fuzz targets.
const QStringList& ProductFolders()
{
    // Folders not named here are not searched, so a new product folder joins the check only once
    // it is added to this list.
    static const QStringList folders = {
        QStringLiteral("platform"), QStringLiteral("core"), QStringLiteral("services"), QStringLiteral("shell"),
        QStringLiteral("engines"), QStringLiteral("net"), QStringLiteral("missions"), QStringLiteral("reports"),
        QStringLiteral("reporter"), QStringLiteral("keywords"), QStringLiteral("critic"), QStringLiteral("submitter"),
        QStringLiteral("builder"), QStringLiteral("controls"), QStringLiteral("mail_ftp"),
        QStringLiteral("mission_manager"), QStringLiteral("integrations"), QStringLiteral("settings"),
        QStringLiteral("updates"), QStringLiteral("hosts"), QStringLiteral("scheduler"), QStringLiteral("app"),
        QStringLiteral("ui"), QStringLiteral("tools"),
    };
    return folders;
}

// One way of waiting: the label goes into the failure message, the pattern is tried on a line that
// CodeOf has already stripped.
struct WaitForm {
    const char* what;
    QRegularExpression pattern;
};

// The forms in which code waits inside a call. A main loop's exec() is the
// program's own loop, not a wait inside a call.
const std::vector<WaitForm>& WaitForms()
{
    // The patterns are case-sensitive, which keeps NestedWait::ProcessEvents and ModalWait::Exec
    // from matching. The exec pattern has two halves: a call through . or -> with any arguments,
    // and a bare exec() with empty parentheses. Since a parenthesis must follow the name,
    // process.execute(...) matches neither.
    static const std::vector<WaitForm> forms = {
        {"a pass of the event loop", QRegularExpression(QStringLiteral(R"(\bprocessEvents\s*\()"))},
        {"an exec() of a loop, dialog, menu or drag",
         QRegularExpression(QStringLiteral(R"((\.|->)\s*exec\s*\(|(^|[^\w.>:])exec\s*\(\s*\))"))},
        {"a static dialog of Qt",
         QRegularExpression(QStringLiteral(
             R"(\b(QFileDialog::get\w+|QInputDialog::get\w+|QColorDialog::getColor|QFontDialog::getFont|)"
             R"(QMessageBox::(information|warning|critical|question|about)))"))},
        {"a progress dialog (modal ones wait in setValue)", QRegularExpression(QStringLiteral(R"(\bQProgressDialog\b)"))},
        {"QTest's waits", QRegularExpression(QStringLiteral(R"(\bQTest::q(Wait|WaitFor)\w*)"))},
    };
    return forms;
}

// Where the waits themselves are run, and the programs' main loops.
bool Allowed(const QString& relativePath, const QString& line)
{
    // These two files pass as a whole, whatever the line says.
    if (relativePath == QLatin1String("platform/nested_wait.cpp") || relativePath == QLatin1String("ui/modal_wait.h"))
        return true;
    // A main loop is told by its shape, "return application.exec();" or the same with ::, and
    // counts only in a file named main.cpp inside some folder. A dialog run in main.cpp without
    // the return is still reported.
    static const QRegularExpression mainLoop(QStringLiteral(R"(return\s+(\w+\.|\w+::)exec\(\);)"));
    return relativePath.endsWith(QLatin1String("/main.cpp")) && mainLoop.match(line).hasMatch();
}

// The line without its comment and string literals, so that words in them
// count for nothing.
QString CodeOf(QString line, bool& inBlockComment)
{
    // The caller keeps inBlockComment from line to line, because a block comment may span several.
    // Lines therefore have to be passed in file order, starting from false.
    QString code;
    for (int i = 0; i < line.size(); ++i) {
        if (inBlockComment) {
            if (line.mid(i, 2) == QLatin1String("*/")) {
                inBlockComment = false;
                // Together with the step of the for loop this passes both characters of the end
                // mark.
                ++i;
            }
            continue;
        }
        if (line.mid(i, 2) == QLatin1String("//"))
            break;
        if (line.mid(i, 2) == QLatin1String("/*")) {
            inBlockComment = true;
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('"')) {
            // Runs on to the closing quote and leaves an empty literal in its place:
            // Note("loop.exec() ended"); becomes Note(""); and matches no pattern.
            ++i;
            while (i < line.size() && line[i] != QLatin1Char('"')) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                if (line[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            code += QStringLiteral("\"\"");
            continue;
        }
        code += line[i];
    }
    return code;
}

QStringList WaitsOutsideTheSeam(const QString& root)
{
    QStringList found;
    for (const QString& folder : ProductFolders()) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Allowed compares paths relative to the root, and the report prints them the same
            // way.
            const QString relative = QDir(root).relativeFilePath(path);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Starts afresh for each file, so that a comment left open in one cannot hide the code
            // of the next.
            bool inBlockComment = false;
            int number = 0;
            while (!file.atEnd()) {
                ++number;
                const QString line = QString::fromUtf8(file.readLine());
                const QString code = CodeOf(line, inBlockComment);
                for (const WaitForm& form : WaitForms()) {
                    // The stripped code is matched, but the line as written is reported. A line
                    // that fits two forms is listed once for each.
                    if (form.pattern.match(code).hasMatch() && !Allowed(relative, code))
                        found << QStringLiteral("%1:%2: %3: %4").arg(relative).arg(number).arg(
                                     QString::fromLatin1(form.what), line.trimmed());
                }
            }
        }
    }
    return found;
}

TEST(NestedWaitTest, EveryWaitOfTheProgramGoesThroughTheSeam)
{
    const QString root = SourceRoot();
    // With a wrong root the search would find no files and the test would pass without having
    // looked at anything.
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/platform/nested_wait.cpp"))) << root.toStdString();
    const QStringList found = WaitsOutsideTheSeam(root);
    EXPECT_TRUE(found.isEmpty()) << "waits that do not go through NestedWait or ModalWait:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The check finds each form it is there for, and lets comments, strings and
// the seam itself pass.
TEST(NestedWaitTest, TheCheckKnowsEachFormOfWaiting)
{
    struct Case {
        const char* line;
        bool wait;
    } cases[] = {
        {"    QCoreApplication::processEvents();", true},
        {"    qApp->processEvents(QEventLoop::AllEvents, 10);", true},
        {"    loop.exec();", true},
        {"    if (dialog->exec() != QDialog::Accepted)", true},
        {"    exec();", true},
        {"    menu.exec(QCursor::pos());", true},
        {"    const QString f = QFileDialog::getOpenFileName(this);", true},
        {"    QMessageBox::warning(this, t, m);", true},
        {"    QProgressDialog progress(this);", true},
        {"    // processEvents() is not called here", false},
        {"    Note(\"loop.exec() ended\");", false},
        {"    NestedWait::ProcessEvents(\"Place\");", false},
        {"    ModalWait::Exec(dialog, \"Place\");", false},
        {"    process.execute(program, arguments);", false},
        {"    bool executed = Execute(request);", false},
    };
    for (const Case& c : cases) {
        // The samples are unrelated lines, so none inherits an open comment from the one before.
        bool inBlock = false;
        const QString code = CodeOf(QString::fromLatin1(c.line), inBlock);
        bool matched = false;
        for (const WaitForm& form : WaitForms())
            matched = matched || form.pattern.match(code).hasMatch();
        EXPECT_EQ(matched, c.wait) << c.line;
    }
    EXPECT_TRUE(Allowed(QStringLiteral("app/main.cpp"), QStringLiteral("    return application.exec();")));
    EXPECT_FALSE(Allowed(QStringLiteral("app/main.cpp"), QStringLiteral("    dialog.exec();")));
}

// Notes the depth at the moment of the call, which shows whether the observer is told before or
// after the wait is entered.
struct Recorder : NestedWait::Observer {
    std::vector<std::pair<std::string, NestedWait::Kind>> reached;
    std::vector<int> depths;
    void Reached(const NestedWait::Place& place) override
    {
        reached.emplace_back(place.name, place.kind);
        depths.push_back(NestedWait::Depth());
    }
};

TEST(NestedWaitTest, TheObserverHearsOfEachWaitBeforeItAndActionsItTakesRunInside)
{
    Recorder recorder;
    NestedWait::SetObserver(&recorder);
    bool ranInside = false;
    QEventLoop loop;
    // A zero timer fires only once the loop runs, so the lambda is executed inside Exec. The pass
    // it starts there is a second wait nested in the first.
    QTimer::singleShot(0, &loop, [&] {
        ranInside = NestedWait::Depth() == 1;
        NestedWait::ProcessEvents("inner pass");
        loop.quit();
    });
    NestedWait::Exec(loop, "outer loop");
    // The recorder is a local object and must be unhooked before it goes away. The pass that
    // follows shows that nothing more is recorded: the list stays at two entries.
    NestedWait::SetObserver(nullptr);
    NestedWait::ProcessEvents("unobserved");

    ASSERT_EQ(recorder.reached.size(), 2u);
    EXPECT_EQ(recorder.reached[0].first, "outer loop");
    EXPECT_EQ(recorder.reached[0].second, NestedWait::Kind::Loop);
    EXPECT_EQ(recorder.reached[1].first, "inner pass");
    EXPECT_EQ(recorder.reached[1].second, NestedWait::Kind::Events);
    // The outer wait is announced at depth 0, before it counts itself; the inner one at depth 1,
    // since the outer is still running.
    EXPECT_EQ(recorder.depths, (std::vector<int>{0, 1}));
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(NestedWait::Depth(), 0);
}

} // namespace

/*
 * Exercises the web page pattern lists, the file dialog filter, the stored editor path, and the
 * reading and writing of whole text files. The pattern lists, editor fall-backs, configuration
 * stores and localizer are shared by the process, so the fixture puts them into a known state
 * before a test and resets them afterwards. A test then sets just the state it needs and calls the
 * free functions directly. Files are made below the temporary home that the base fixture provides.
 */
#include "services/global_stores.h"
#include "platform/app_error.h"
#include "services/supported_file_extensions.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/localizer.h"
#include "services/text_files.h"
#include "services/web_page_files.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace GlobalModule;
using namespace modSerpcompass;

namespace {

const QString DefaultPatterns = QStringLiteral("*.htm;*.html;*.shtml;*.asp;*.aspx;*.cfm;*.php;*.php3");

class WebPageFilesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetConfigStores();
        SetSupportedFileExtensions(QString());
        // With no fall-backs set, a lookup finds no editor until a test names one, whatever is
        // installed on the machine.
        SetWebPageEditorFallbacks({});
    }
    // The localizer is reset here because WebPageFileFilter loads a language file into the shared
    // instance, and its translations would otherwise reach later tests. The base class goes last,
    // in the reverse order of SetUp.
    void TearDown() override
    {
        ResetConfigStores();
        SetSupportedFileExtensions(QString());
        RestoreWebPageEditorFallbacks();
        Localizer::Instance().Reset();
        TempHomeTest::TearDown();
    }
};

} // namespace

TEST_F(WebPageFilesTest, PatternListsTakeTheUsersOwnThenTheConfiguration)
{
    struct Case {
        const char* own;
        const char* htmlFileList; // nullptr: not in the store
        const char* spiderExts;   // nullptr: not in the store
        QString webpage;
        const char* spiderable;
    };
    // The user's own list wins over both stores: in the third row AcceptableSpiderExts is "asp",
    // yet the result is "htm,txt", made from the own list without its "*." prefixes. An own value
    // of "x" gives the default, just as an empty one does. Only outer blanks are trimmed, so "
    // htm, asp " keeps the blank after its comma. An empty AcceptableSpiderExts counts as not set,
    // and the last row's "htm" comes from HTMLFileList.
    const Case cases[] = {
        {"", nullptr, nullptr, DefaultPatterns, "htm,html,shtml,asp,aspx,cfm,php,php3"},
        {"x", nullptr, nullptr, DefaultPatterns, "htm,html,shtml,asp,aspx,cfm,php,php3"},
        {" *.htm;*.txt ", nullptr, "asp", QStringLiteral("*.htm;*.txt"), "htm,txt"},
        {"", " *.htm;*.xhtml ", nullptr, QStringLiteral("*.htm;*.xhtml"), "htm,xhtml"},
        {"", nullptr, " htm, asp ", DefaultPatterns, "htm, asp"},
        {"", "*.htm", "", QStringLiteral("*.htm"), "htm"},
    };
    for (const Case& c : cases) {
        // Emptying the stores for each row makes nullptr really mean "not in the store"; a value
        // set by the row before would otherwise still count.
        ResetConfigStores();
        SetSupportedFileExtensions(QString::fromLatin1(c.own));
        if (c.htmlFileList != nullptr)
            EngineConfig().Set(QStringLiteral("HTMLFileList"), QString::fromLatin1(c.htmlFileList));
        if (c.spiderExts != nullptr)
            SubmitterConfig().Set(QStringLiteral("AcceptableSpiderExts"), QString::fromLatin1(c.spiderExts));
        EXPECT_EQ(WebpageExtensions(), c.webpage) << c.own << "|" << (c.htmlFileList ? c.htmlFileList : "-");
        EXPECT_EQ(SpiderableWebpageExtensions(), QString::fromLatin1(c.spiderable))
            << c.own << "|" << (c.spiderExts ? c.spiderExts : "-");
    }
}

// The position is counted from 1 in the file name, not in the pattern list, and 0 means no match.
// It is the place where the pattern without its "*" begins, in any letter case: in "REPORT.HTML"
// the text ".htm" of the first pattern is found at character 7.
TEST_F(WebPageFilesTest, IsWebPageFileGivesThePositionOfTheFirstPatternFound)
{
    struct Case {
        const char* own;
        const char* name;
        qint32 position;
    };
    const Case cases[] = {
        {"", "REPORT.HTML", 7},
        {"", "notes.txt", 0},
        {"", "index.php3", 6}, // "*.php" comes before "*.php3"
        {"", "", 0},
        {"*.txt; ;*.htm", "a.htm", 0}, // an empty pattern ends the search
        {"*.txt;;*.htm", "a.htm", 0},
        {"*.txt; *.HTM ", "a.htm", 2},
    };
    for (const Case& c : cases) {
        SetSupportedFileExtensions(QString::fromLatin1(c.own));
        EXPECT_EQ(IsWebPageFile(QString::fromLatin1(c.name)), c.position) << c.own << " " << c.name;
    }
}

TEST_F(WebPageFilesTest, WebPageFileFilter)
{
    // The name is a variable because the function takes it by reference and writes the translated
    // name back into it.
    QString name = QStringLiteral("Web Pages");
    EXPECT_EQ(GetWebPageFileFilter(name), QStringLiteral("Web Pages (") + DefaultPatterns + QStringLiteral(")|")
                                              + DefaultPatterns + QStringLiteral("|All Files (*.*)|*.*"));

    const QString language = WriteFile(QStringLiteral("de.txt"), "2518=Webseiten\n2519=Alle Dateien\n");
    ASSERT_TRUE(Localizer::Instance().LoadLanguageFile(1031, language));
    SetSupportedFileExtensions(QStringLiteral("*.htm"));
    EXPECT_EQ(GetWebPageFileFilter(name), QStringLiteral("Webseiten (*.htm)|*.htm|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(name, QStringLiteral("Webseiten"));
    // A name other than "Web Pages" is used as passed and left unchanged, while the "All Files"
    // half is still translated.
    QString other = QStringLiteral("Pages");
    EXPECT_EQ(GetWebPageFileFilter(other), QStringLiteral("Pages (*.htm)|*.htm|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(other, QStringLiteral("Pages"));
}

TEST_F(WebPageFilesTest, EditorPathFromSettingOrFallBackEditors)
{
    const QString fallBack = PathIn(QStringLiteral("bin/texteditor"));
    // The first fall-back is never created, so the lookup has to pass over it and reach the
    // second.
    SetWebPageEditorFallbacks({PathIn(QStringLiteral("bin/none")), fallBack});

    // Nothing set and no editor found: empty, and looked up again on every call.
    EXPECT_EQ(GetWebPageEditorPath(false), QString());
    WriteFile(QStringLiteral("bin/texteditor"), "#!/bin/sh\n");
    EXPECT_EQ(GetWebPageEditorPath(false), fallBack);

    // A path that does not exist is refused and changes nothing.
    EXPECT_FALSE(SetWebPageEditorPath(PathIn(QStringLiteral("bin/missing"))));
    // Reading with "unset" as the default tells a key that was never written from one stored with
    // an empty value.
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("WebPageEditorPath"), QStringLiteral("unset")),
              QStringLiteral("unset"));

    const QString editor = WriteFile(QStringLiteral("bin/htmleditor"), "#!/bin/sh\n");
    EXPECT_TRUE(SetWebPageEditorPath(editor));
    EXPECT_EQ(GetWebPageEditorPath(false), editor);
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("WebPageEditorPath")),
              editor);

    // The setting is kept once found, and not checked for existence.
    QFile::remove(editor);
    EXPECT_EQ(GetWebPageEditorPath(false), editor);
    EXPECT_EQ(GetWebPageEditorPath(true), editor);

    // An empty path clears the setting; the fall-backs apply again.
    EXPECT_TRUE(SetWebPageEditorPath(QString()));
    EXPECT_EQ(GetWebPageEditorPath(false), fallBack);
}

// ---------------------------------------------------------------- whole text files

TEST_F(WebPageFilesTest, ReadTextFileDecodesInTheDeclaredCharacterSet)
{
    // A missing file and an empty one both read as an empty string, with no error raised.
    EXPECT_EQ(ReadTextFile(PathIn(QStringLiteral("missing.htm"))), QString());
    EXPECT_EQ(ReadTextFile(WriteFile(QStringLiteral("empty.htm"), QByteArray())), QString());

    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Without a declaration the single byte E9 is read as one character. A charset in either form
    // of meta tag decides the decoding, whatever the letter case of the tag. A byte order mark
    // selects UTF-8 and is left out of the returned text.
    const Case cases[] = {
        {"<p>caf\xe9</p>", QStringLiteral("<p>caf\u00e9</p>")},
        {"<meta charset=\"utf-8\"><p>caf\xc3\xa9</p>", QStringLiteral("<meta charset=\"utf-8\"><p>caf\u00e9</p>")},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\xcf\xf0",
         QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\u041f\u0440")},
        {"\xef\xbb\xbf<p>caf\xc3\xa9</p>", QStringLiteral("<p>caf\u00e9</p>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadTextFile(WriteFile(QStringLiteral("page.htm"), c.bytes)), c.text) << c.bytes.constData();
}

TEST_F(WebPageFilesTest, WriteTextFileEncodesAndReplacesTheFileWhole)
{
    const QString path = WriteFile(QStringLiteral("site/page.htm"), "old page");
    // A second name of the old file shows whether it was overwritten in place.
    const QString oldName = PathIn(QStringLiteral("site/old-page.htm"));
    // A hard link shares the content of the file it was made from. Writing in place would change
    // both names, while putting a new file under the old name leaves this one with "old page".
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldName).constData()), 0);

    const QString utf8Page = QStringLiteral("<meta charset=\"UTF-8\"><p>caf\u00e9 \u20ac</p>");
    WriteTextFile(path, utf8Page);
    EXPECT_EQ(ReadFile(path), utf8Page.toUtf8());
    EXPECT_EQ(ReadFile(oldName), QByteArray("old page"));
    EXPECT_EQ(ReadTextFile(path), utf8Page);

    WriteTextFile(path, QStringLiteral("<p>caf\u00e9</p>"));
    // With no charset declared the accented letter goes out as the single byte E9, the same form
    // ReadTextFile expects.
    EXPECT_EQ(ReadFile(path), QByteArray("<p>caf\xe9</p>"));

    // Nothing beside the file is left behind.
    EXPECT_EQ(QDir(PathIn(QStringLiteral("site"))).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A file that cannot be written raises an error naming it.
    const QString unwritable = PathIn(QStringLiteral("nofolder/page.htm"));
    // The folder "nofolder" does not exist and writing does not create it, so the call has to
    // throw.
    try {
        WriteTextFile(unwritable, QStringLiteral("x"));
        // Without this line a WriteTextFile that returned normally would pass the test unnoticed.
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), AppError::FileError);
        EXPECT_TRUE(error.Description().contains(unwritable));
    }
}

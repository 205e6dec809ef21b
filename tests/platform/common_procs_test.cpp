/*
 * Pins down the shared helpers for text, keys, paths, files, collections and dates, mostly with
 * tables of inputs and expected results. List and folder walks are called again and again until a
 * special answer marks the end: the delimiter for items and tokens, an empty text for list walkers
 * and FindFile. Their progress lies in a position or state object that the caller holds, except in
 * the FindFile form without one. The file tests run on real files in a temporary home, because
 * they create, look up and delete them.
 */
#include "platform/common_procs.h"
#include "platform/path_defaults.h"
#include "platform/ole_date.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Collects the items of a text as a caller would: the position starts at -1, NextItem moves it on,
// and an answer equal to the delimiter ends the walk.
QStringList ReadAllItems(const QString& text, const QString& delimiter, const QString& quote = {})
{
    QStringList items;
    int position = -1;
    // The limit keeps a walk that never reaches its end from hanging the tests; it then fails on
    // the wrong list instead.
    for (int guard = 0; guard < 100; ++guard) {
        const QString item = CommonProcs::NextItem(text, position, delimiter, quote);
        if (item == delimiter)
            break;
        items.append(item);
    }
    return items;
}

TEST(CommonProcsTokens, NextItemAnswersTheDelimiterAfterTheLast)
{
    // A delimiter at the end adds no empty item, but one at the start or in the middle does:
    // "a,b," gives two items, ",a" gives two with the first empty. Delimiters may be several
    // characters long. Inside quotes a delimiter does not split, the quotes stay in the item, and
    // an unclosed quote runs to the end of the text.
    struct Case {
        QString text;
        QString delimiter;
        QString quote;
        QStringList items;
    } const cases[] = {
        {"", ",", "", {}},
        {"a", ",", "", {"a"}},
        {"a,b,c", ",", "", {"a", "b", "c"}},
        {"a,,c", ",", "", {"a", "", "c"}},
        {"a,b,", ",", "", {"a", "b"}},
        {",a", ",", "", {"", "a"}},
        {"l1\r\nl2\r\n", "\r\n", "", {"l1", "l2"}},
        {"x{@Replace}y", "{@Replace}", "", {"x", "y"}},
        {"blue \"big widgets\" cheap", " ", "\"\"", {"blue", "\"big widgets\"", "cheap"}},
        {"a \"unclosed b", " ", "\"", {"a", "\"unclosed b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAllItems(c.text, c.delimiter, c.quote), c.items) << c.text.toStdString();
}

TEST(CommonProcsTokens, NextTokenDefaultForEmptyItemsAndAtTheEndOnRequest)
{
    // The position is shared by the calls that follow, so their order matters: each one reads the
    // token after the last.
    int position = -1;
    const QString text = QStringLiteral("a||c");
    EXPECT_EQ(CommonProcs::NextToken(text, position, "|", "-"), "a");
    EXPECT_EQ(CommonProcs::NextToken(text, position, "|", "-"), "-");
    EXPECT_EQ(CommonProcs::NextToken(text, position, "|", "-"), "c");
    EXPECT_EQ(CommonProcs::NextToken(text, position, "|", "-"), "|");
    EXPECT_EQ(CommonProcs::NextToken(text, position, "|", "-"), "|"); // stays at the end

    // Empty text: the delimiter at once, or the default for callers who ask for it.
    position = -1;
    // The text has no token at all, so the default "d" is not used: it stands for an empty token,
    // not for the end.
    EXPECT_EQ(CommonProcs::NextToken("", position, ";", "d"), ";");
    position = -1;
    EXPECT_EQ(CommonProcs::NextToken("", position, ";", "d", CommonProcs::TokenEnd::Default), "d");
    position = -1;
    EXPECT_EQ(CommonProcs::NextToken("whole", position, ";", "d", CommonProcs::TokenEnd::Default), "whole");
    // The position is still the one left by the call before, which read the only token, so this
    // call is at the end and gives the default, here an empty text.
    EXPECT_EQ(CommonProcs::NextToken("whole", position, ";", "", CommonProcs::TokenEnd::Default), "");
}

TEST(CommonProcsTokens, ListWalkerEndsWithEmptyText)
{
    // The state carries the text and delimiter from the first call to the next ones, which take
    // nothing else. The loop can stop at an empty answer because no item in this list is empty.
    CommonProcs::ListState state;
    QStringList items;
    for (QString item = CommonProcs::FirstListItem("x;y;z", ";", state); !item.isEmpty();
         item = CommonProcs::NextListItem(state))
        items.append(item);
    EXPECT_EQ(items, QStringList({"x", "y", "z"}));
    EXPECT_EQ(CommonProcs::FirstListItem("", ";", state), "");
    // Nested walks keep their own states.
    CommonProcs::ListState outer;
    // With a state shared between the two walks, the third answer would come from the inner list.
    CommonProcs::ListState inner;
    EXPECT_EQ(CommonProcs::FirstListItem("a,b", ",", outer), "a");
    EXPECT_EQ(CommonProcs::FirstListItem("1,2", ",", inner), "1");
    EXPECT_EQ(CommonProcs::NextListItem(outer), "b");
    EXPECT_EQ(CommonProcs::NextListItem(inner), "2");
}

TEST(CommonProcsText, ReplaceAndFill)
{
    EXPECT_EQ(CommonProcs::ReplaceText("aXbxc", "x", "--"), "aXb--c");
    EXPECT_EQ(CommonProcs::ReplaceText("aXbxc", "x", "--", Qt::CaseInsensitive), "a--b--c");
    // The result is not searched again: two pairs become two letters, and those are not joined
    // into one.
    EXPECT_EQ(CommonProcs::ReplaceText("aaaa", "aa", "a"), "aa");
    // An empty search text matches nothing; taken literally it would match at every place.
    EXPECT_EQ(CommonProcs::ReplaceText("abc", "", "z"), "abc");
    // The start is counted from 1 and the last number limits the replacements. From position 3 the
    // second and third x are replaced; the first lies before the start, the fourth is past the
    // limit. The text before the start stays in the result.
    EXPECT_EQ(CommonProcs::ReplaceText("x.x.x.x", "x", "y", 3, 2), "x.y.y.x");
    // Case-blind matching keeps positions when upper-casing would change lengths ("ß").
    EXPECT_EQ(CommonProcs::ReplaceText(QString::fromUtf8("straße STRASSE"), "SS", "_", Qt::CaseInsensitive),
              QString::fromUtf8("straße STRA_E"));

    // The list alternates between search text and replacement, so it needs an even number of
    // entries.
    EXPECT_EQ(CommonProcs::ReplacePairs("a <b> c", {"<", "", ">", ""}), "a b c");
    // Each pair works on the result of the one before: the blank becomes "&nbsp;", whose "&" then
    // becomes "&amp;". Whoever escapes text this way must put the "&" pair first.
    EXPECT_EQ(CommonProcs::ReplacePairs("a b", {" ", "&nbsp;", "&", "&amp;"}), "a&amp;nbsp;b"); // in order

    // One pass: a value holding a placeholder is not filled again, "%10" is not "%1" + "0".
    EXPECT_EQ(CommonProcs::FillPlaceholders("%1 of %2 (%10)", {"%1", "%2", "%2", "9", "%10", "ten"}),
              "%2 of 9 (ten)");
    // A sign that begins no listed placeholder stays in the text.
    EXPECT_EQ(CommonProcs::FillPlaceholders("100%", {"%1", "x"}), "100%");

    EXPECT_EQ(CommonProcs::CountOccurrences("a,b,,c", ","), 3);
    EXPECT_EQ(CommonProcs::CountOccurrences("aAa", "a", Qt::CaseInsensitive), 3);
    // Matches do not overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(CommonProcs::CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CommonProcs::CountOccurrences("abc", ""), 0);
    // An empty text has no fields; any other has one more than it has delimiters, empty ones
    // included, so "a,,b" has three.
    EXPECT_EQ(CommonProcs::FieldCount("", ","), 0);
    EXPECT_EQ(CommonProcs::FieldCount("a", ","), 1);
    EXPECT_EQ(CommonProcs::FieldCount("a,,b", ","), 3);

    // Positions are counted from 1 and 0 means not found. The first of either letter is the "o" at
    // 5; searched from 6, it is the "w" at 7. A start past the end finds nothing.
    EXPECT_EQ(CommonProcs::FindAnyOf("hello world", "ow"), 5);
    EXPECT_EQ(CommonProcs::FindAnyOf("hello world", "ow", 6), 7);
    EXPECT_EQ(CommonProcs::FindAnyOf("hello", "xyz"), 0);
    EXPECT_EQ(CommonProcs::FindAnyOf("hello", "h", 99), 0);

    // The width is a minimum: short numbers are filled with zeros, longer ones are never cut.
    EXPECT_EQ(CommonProcs::HexText(255, 4), "00FF");
    EXPECT_EQ(CommonProcs::HexText(0xABCDE, 2), "ABCDE");
    // The upper 16 bits are read as a signed number: 0xFF88 is 65416, and 65416 - 65536 = -120.
    EXPECT_EQ(CommonProcs::HiWord(static_cast<qint32>(0xFF880000u)), -120);
    EXPECT_EQ(CommonProcs::HiWord(120 << 16), 120);

    EXPECT_EQ(CommonProcs::TrimChars("\"' hi '\"", "\"' "), "hi");
    // With the last argument true only the end is trimmed, so the two leading backslashes of a
    // network path survive.
    EXPECT_EQ(CommonProcs::TrimChars("\\\\path\\\\", "\\", true), "\\\\path");
    EXPECT_EQ(CommonProcs::TrimChars("xxx", "x"), "");
}

TEST(CommonProcsKeys, MakeKeyTable)
{
    // Engine keys drop blanks and signs; if nothing would be left, the signs are spelled as X and
    // four hexadecimal digits each. Keyword keys are trimmed, turn each inner blank into "_" and
    // write other signs as "-" with their code, so "c++" and "c" stay apart. Folder names get "_"
    // for characters that cannot stand in them and lose a dot at the end.
    struct Case {
        QString text;
        int mode;
        QString key;
    } const cases[] = {
        {"Google", CommonProcs::EngineKeyMode, "Google"},
        {"  Google (UK)  ", CommonProcs::EngineKeyMode, "GoogleUK"},
        {"Yahoo!", CommonProcs::EngineKeyMode, "Yahoo"},
        {"", CommonProcs::EngineKeyMode, ""},
        {"!!", CommonProcs::EngineKeyMode, "X00210021"},
        {"seo tools", CommonProcs::KeywordMode, "seo_tools"},
        {"  seo  tools ", CommonProcs::KeywordMode, "seo__tools"},
        {"c++", CommonProcs::KeywordMode, "c-002B-002B"},
        {"c", CommonProcs::KeywordMode, "c"},
        // Letters and digits beyond ASCII are kept, other signs spelled out.
        {QString::fromUtf8("Caf\u00e9 \u00fcber (DE)"), CommonProcs::EngineKeyMode, QString::fromUtf8("Caf\u00e9\u00fcberDE")},
        {QString::fromUtf8("\u20ac"), CommonProcs::EngineKeyMode, "X20AC"},
        {QString::fromUtf8("stra\u00dfe 5\u20ac \u0663x"), CommonProcs::KeywordMode,
         QString::fromUtf8("stra\u00dfe_5-20AC_\u0663x")},
        {"a\tb", CommonProcs::KeywordMode, "a-0009b"},
        {"100% Z", CommonProcs::KeywordMode, "100-0025_Z"},
        {"My Site: a/b", CommonProcs::FolderNameMode, "My Site_ a_b"},
        {"..", CommonProcs::FolderNameMode, "_"},
        {".", CommonProcs::FolderNameMode, "_"},
        {"   ", CommonProcs::FolderNameMode, "_"},
        {"www.example.com.", CommonProcs::FolderNameMode, "www.example.com"},
        {"a\\b\tc", -1, "a_b_c"}, // the system's True
    };
    // A keyword's key made into one text, key after key, as a report does.
    QString reused;
    for (const Case& c : cases) {
        EXPECT_EQ(CommonProcs::MakeKey(c.text, c.mode, c.mode == CommonProcs::FolderNameMode ? 8 : 0), c.key)
            << c.text.toStdString();
        if (c.mode == CommonProcs::KeywordMode) {
            // The text still holds the key of the keyword before, so the call has to replace it
            // and not add to it.
            CommonProcs::KeywordKeyInto(reused, c.text);
            EXPECT_EQ(reused, c.key) << c.text.toStdString();
        }
    }
    EXPECT_EQ(CommonProcs::EngineKey(" AltaVista "), CommonProcs::MakeKey("AltaVista", 0, 0));

    // A folder name is never empty, "." or "..", never holds a separator, and keywords never share a form.
    const QStringList names = {"", "/", "\\", "..", "...", ". .", "a/..", "con:", "\x01", "x/../y"};
    // These names consist of separators, dots and control characters, and could otherwise lead out
    // of the folder meant or name no folder.
    for (const QString& name : names) {
        const QString folder = CommonProcs::MakeKey(name, CommonProcs::FolderNameMode, 8);
        EXPECT_FALSE(folder.isEmpty() || folder == "." || folder == ".." || folder.contains('/') ||
                     folder.contains('\\'))
            << name.toStdString() << " -> " << folder.toStdString();
    }
    // Six keywords give five keys. "a b" turns into "a_b", so the underscore in the keyword "a_b"
    // has to come out as something else, or two keywords would share one key.
    QSet<QString> forms;
    for (const QString keyword : {"a b", "a_b", "a-b", "a  b", "a+b", "a b "})
        forms.insert(CommonProcs::MakeKey(keyword, CommonProcs::KeywordMode));
    EXPECT_EQ(forms.size(), 5); // "a b" and "a b " are one keyword
}

TEST(CommonProcsText, Utf8OneCharPerByte)
{
    // Each UTF-8 byte becomes one character with the same number: "é" gives two and "€" three, so
    // six characters turn into nine.
    const QString text = QString::fromUtf8("café €");
    const QString bytes = CommonProcs::Utf8Encode(text);
    EXPECT_EQ(bytes, QString::fromLatin1("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(CommonProcs::Utf8Decode(bytes), text);
}

TEST(CommonProcsPaths, PathParts)
{
    // Backslashes count as separators on input and come out as "/".
    EXPECT_EQ(CommonProcs::FolderPart("C:\\a\\b.txt"), "C:/a");
    EXPECT_EQ(CommonProcs::FolderPart("/a/b.txt"), "/a");
    // The root keeps its separator, since an empty answer means that the path names no folder, as
    // for the bare name below.
    EXPECT_EQ(CommonProcs::FolderPart("/b.txt"), "/");
    EXPECT_EQ(CommonProcs::FolderPart("b.txt"), "");
    EXPECT_EQ(CommonProcs::FileNamePart("/a\\b.tar.gz"), "b.tar.gz");
    EXPECT_EQ(CommonProcs::FileNamePart("/a/"), "");
    // However many separators the two sides bring, one is left between them.
    EXPECT_EQ(CommonProcs::JoinPath("/a/", "\\b.txt"), "/a/b.txt");
    EXPECT_EQ(CommonProcs::JoinPath("/a", "b.txt"), "/a/b.txt");
    EXPECT_EQ(CommonProcs::JoinPath("/", "b"), "/b");
    // No separator is put before the name when the folder is empty; "/b" would point to the root.
    EXPECT_EQ(CommonProcs::JoinPath("", "b"), "b");
    EXPECT_EQ(CommonProcs::JoinPath("http://h/x/", "y", "/"), "http://h/x/y");
    // A bare name goes into the folder; only a name without a "." gets the extension.
    EXPECT_EQ(PathDefaults::Apply("Shop", "/m", ".mis"), "/m/Shop.mis");
    EXPECT_EQ(PathDefaults::Apply("Shop.v2", "/m", ".mis"), "/m/Shop.v2");
    // Only a dot in the file name counts, not the one in ".local". A name with a folder of its own
    // is not moved into the default folder.
    EXPECT_EQ(PathDefaults::Apply("/home/.local/Shop", "/m", ".mis"), "/home/.local/Shop.mis");
    EXPECT_EQ(PathDefaults::Apply("sub\\Shop", "/m", ".mis"), "sub\\Shop.mis");
    EXPECT_EQ(CommonProcs::StripTrailingSeparator("/a/b//"), "/a/b");
    // Stripping the root's only separator would leave an empty path.
    EXPECT_EQ(CommonProcs::StripTrailingSeparator("/"), "/");
    EXPECT_EQ(CommonProcs::FolderPathForm("C:\\Results\\"), "C:/Results");
    EXPECT_EQ(CommonProcs::Extension("/a.b/c.HTML"), "HTML");
    EXPECT_EQ(CommonProcs::Extension("/a.b/c"), "");
    // A dot at the start belongs to the name and begins no extension.
    EXPECT_EQ(CommonProcs::Extension(".bashrc"), "");
    EXPECT_EQ(CommonProcs::StripExtension("/a.b/c.tar.gz"), "/a.b/c.tar");
    EXPECT_EQ(CommonProcs::StripExtension("/a.b/c"), "/a.b/c");
    EXPECT_TRUE(CommonProcs::HasExtension("x.HTM", ".htm"));
    // The whole extension is compared, so "html" does not pass for "htm". The dot before it may be
    // given or left out.
    EXPECT_FALSE(CommonProcs::HasExtension("x.html", "htm"));
    EXPECT_TRUE(CommonProcs::MatchesMask("Report.HTML", "*.html"));
    // This mask means every name, even one without a dot; read literally it would miss files with
    // no extension.
    EXPECT_TRUE(CommonProcs::MatchesMask("noext", "*.*"));
    EXPECT_TRUE(CommonProcs::MatchesMask("a1.txt", "A?.TXT"));
    EXPECT_FALSE(CommonProcs::MatchesMask("a12.txt", "a?.txt"));
    // Masks separated by ";" are alternatives, and one match is enough.
    EXPECT_TRUE(CommonProcs::MatchesMask("x.htm", "*.html;*.htm"));

    // Relative paths and ".." are accepted as long as the path does not climb above its start:
    // "/tmp/../tmp/x" passes, "a/../../b" does not. Control characters, wildcards and overlong
    // names fail. The literal with \x01 is split in two because the "b" would otherwise be read as
    // part of the hexadecimal number.
    struct Check {
        QString path;
        bool ok;
    } const checks[] = {
        {"", false}, {"   ", false}, {"/tmp/report.html", true}, {"C:\\Results\\a.csv", true},
        {"../etc/passwd", false}, {"a/../../b", false}, {"/tmp/../tmp/x", true}, {"/tmp/a\x01" "b", false},
        {"/tmp/a*b", false}, {"/tmp/" + QString(300, 'x'), false}, {"reports/r.html", true},
    };
    for (const Check& c : checks)
        EXPECT_EQ(CommonProcs::CheckPath(c.path), c.ok) << c.path.toStdString();
}

// A class of its own gives these tests their suite name; the temporary home and the helpers for
// paths and files come from the base.
class CommonProcsFiles : public TempHomeTest {};

TEST_F(CommonProcsFiles, FolderCreationAndTests)
{
    const QString deep = PathIn("x/y/z");
    EXPECT_FALSE(CommonProcs::FolderExists(deep));
    EXPECT_TRUE(CommonProcs::CreateFolders(deep));
    EXPECT_TRUE(CommonProcs::FolderExists(deep));
    bool exists = false;
    // This form reports through its second argument, which starts false so that an untouched value
    // would be noticed.
    CommonProcs::FolderExists(deep, exists);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(CommonProcs::FileExists(deep));

    // A file pattern at the end: the folders before it.
    EXPECT_TRUE(CommonProcs::CreateFolders(PathIn("p/q/*.html")));
    EXPECT_TRUE(CommonProcs::FolderExists(PathIn("p/q")));
    EXPECT_FALSE(QFileInfo::exists(PathIn("p/q/*.html")));
    // A file path: the folders up to its last separator.
    EXPECT_TRUE(CommonProcs::CreateParentFolders(PathIn("r/s/export.csv")));
    EXPECT_TRUE(CommonProcs::FolderExists(PathIn("r/s")));
    EXPECT_FALSE(CommonProcs::FolderExists(PathIn("r/s/export.csv")));

    // A file in the way: False.
    WriteFile("blocker", "x");
    EXPECT_FALSE(CommonProcs::CreateFolders(PathIn("blocker/sub")));
    // The failed call must not have removed or replaced the file that was in its way.
    EXPECT_TRUE(CommonProcs::FileExists(PathIn("blocker")));
    EXPECT_FALSE(CommonProcs::CreateFolders(""));

    const QString name = CommonProcs::NewFileName(Home(), ".tmp");
    EXPECT_TRUE(name.startsWith(Home() + "/"));
    EXPECT_TRUE(name.endsWith(".tmp"));
    // Only a name is given out; the file itself is not created.
    EXPECT_FALSE(QFileInfo::exists(name));
    // A folder that does not exist gives an empty name, so the caller must check before using it.
    EXPECT_EQ(CommonProcs::NewFileName(PathIn("nope"), "tmp"), "");
    EXPECT_TRUE(CommonProcs::TempFileName().startsWith(QDir::tempPath()));
    EXPECT_EQ(CommonProcs::LockFileSuffix(), ".lck");
}

TEST_F(CommonProcsFiles, FindFileListsWithAttributesAndNests)
{
    WriteFile("top/B.TXT", "1");
    WriteFile("top/a.txt", "1");
    WriteFile("top/c.dat", "1");
    WriteFile("top/sub1/in1.txt", "1");
    WriteFile("top/sub2/in2.txt", "1");
    WriteFile("top/sub2/in3.txt", "1");

    // Explicit state: every entry, folders marked, never "." or "..".
    CommonProcs::FindState state;
    QStringList names;
    QList<int> attributes;
    int attr = 0;
    // The first call passes the path with its mask and opens the listing; calls with an empty path
    // go on with it until an empty name comes back.
    for (QString n = CommonProcs::FindFile(PathIn("top") + "\\*.*", state, &attr); !n.isEmpty();
         n = CommonProcs::FindFile({}, state, &attr)) {
        names.append(n);
        attributes.append(attr);
    }
    // The order ignores letter case, so "a.txt" comes before "B.TXT", and files and folders are
    // sorted together.
    EXPECT_EQ(names, QStringList({"a.txt", "B.TXT", "c.dat", "sub1", "sub2"}));
    // The attributes are a set of bits, so the folder bit is masked out before it is compared.
    EXPECT_EQ(attributes.at(3) & CommonProcs::AttrFolder, CommonProcs::AttrFolder);
    EXPECT_EQ(attributes.at(0) & CommonProcs::AttrFolder, 0);

    // Implicit states: a listing started inside another continues the outer one after it ends.
    QStringList seen;
    for (QString n = CommonProcs::FindFile(PathIn("top/*"), &attr); !n.isEmpty(); n = CommonProcs::FindFile({}, &attr)) {
        if (attr & CommonProcs::AttrFolder) {
            // The inner walk has to run to its empty answer. Only then does a call with an empty
            // path continue the outer listing again.
            for (QString m = CommonProcs::FindFile(PathIn("top/" + n + "/*.TXT")); !m.isEmpty();
                 m = CommonProcs::FindFile({}))
                seen.append(n + "/" + m);
        } else {
            seen.append(n);
        }
    }
    EXPECT_EQ(seen, QStringList({"a.txt", "B.TXT", "c.dat", "sub1/in1.txt", "sub2/in2.txt", "sub2/in3.txt"}));
    EXPECT_EQ(CommonProcs::FindFile({}), ""); // nothing open any more

    // The mask ignores case; a missing folder lists nothing.
    EXPECT_EQ(CommonProcs::FindFile(PathIn("top/*.txt"), state), "a.txt");
    // The state was used up by the walk above; a call with a path starts it afresh.
    EXPECT_EQ(CommonProcs::FindFile({}, state), "B.TXT");
    EXPECT_EQ(CommonProcs::FindFile({}, state), "");
    EXPECT_EQ(CommonProcs::FindFile(PathIn("missing/*.*"), state), "");

    QStringList files;
    // Full paths come back, and only from the folder itself: the text files in sub1 and sub2 are
    // not listed.
    CommonProcs::ListFiles(PathIn("top"), files, "*.txt");
    EXPECT_EQ(files, QStringList({PathIn("top/a.txt"), PathIn("top/B.TXT")}));
}

TEST_F(CommonProcsFiles, LookUpIgnoresLetterCase)
{
    WriteFile("Data/Engines40.CFG", "x");
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("data/engines40.cfg")), PathIn("Data/Engines40.CFG"));
    // A path that leads to no file comes back as it was given, with no part changed.
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("data/none.cfg")), PathIn("data/none.cfg"));
}

TEST_F(CommonProcsFiles, LookUpOfNamesAlikeButForCaseFindsTheFirstByName)
{
    // Among many entries; of the ones equal with case ignored, the first by name wins,
    // in the folder's part of the path and in the file's.
    for (int i = 0; i < 50; ++i)
        WriteFile(QStringLiteral("res/page%1.htm").arg(i), "x");
    // Three names differ only in case, and none is spelled like the one asked for below, so the
    // choice falls to their order.
    WriteFile("res/report.htm", "x");
    WriteFile("res/Report.HTM", "x");
    WriteFile("res/rEPORT.htm", "x");
    WriteFile("Res/other.txt", "x");
    // Capitals sort before small letters, so "Report.HTM" comes first. The folder "res" exists
    // exactly as written and is used, although "Res" sorts before it.
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("res/REPORT.htm")), PathIn("res/Report.HTM"));
    // No folder is spelled "RES", so the first by name is taken, "Res", and the file is found
    // there.
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("RES/OTHER.TXT")), PathIn("Res/other.txt"));
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("res/page7.HTM")), PathIn("res/page7.htm"));
    EXPECT_EQ(CommonProcs::LookUpFile(PathIn("res/missing.htm")), PathIn("res/missing.htm"));
}

TEST_F(CommonProcsFiles, DeleteRemovesOnlyPlainFilesAndRefusesDangerousPaths)
{
    WriteFile("cache/a.tmp", "1");
    WriteFile("cache/b.TMP", "1");
    WriteFile("cache/keep.html", "1");
    QDir().mkpath(PathIn("cache/dir.tmp"));
    WriteFile("outside/target.tmp", "precious");
    // The link points out of the folder at a file with known content, so a deletion that followed
    // it would show.
    ASSERT_TRUE(QFile::link(PathIn("outside/target.tmp"), PathIn("cache/link.tmp")));

    // A folder and a link also match the mask. They are passed over, and the call still counts as
    // a success.
    EXPECT_TRUE(CommonProcs::FileOperations().Delete(PathIn("cache") + "\\*.tmp", false));
    EXPECT_FALSE(QFileInfo::exists(PathIn("cache/a.tmp")));
    EXPECT_FALSE(QFileInfo::exists(PathIn("cache/b.TMP")));
    EXPECT_TRUE(QFileInfo::exists(PathIn("cache/keep.html")));
    EXPECT_TRUE(QFileInfo(PathIn("cache/dir.tmp")).isDir());
    EXPECT_TRUE(QFileInfo(PathIn("cache/link.tmp")).isSymLink());
    EXPECT_EQ(ReadFile(PathIn("outside/target.tmp")), QByteArray("precious"));

    // A single name; a missing file is no failure.
    EXPECT_TRUE(CommonProcs::DeleteFiles(PathIn("cache/keep.html")));
    EXPECT_FALSE(QFileInfo::exists(PathIn("cache/keep.html")));
    EXPECT_TRUE(CommonProcs::DeleteFiles(PathIn("cache/keep.html")));

    // Read-only files go only with force.
    const QString locked = WriteFile("cache/ro.txt", "1");
    // On Unix the rights of the folder decide whether a file can be removed, not those of the
    // file, so the refusal below has to come from a check made by DeleteFiles itself.
    QFile::setPermissions(locked, QFile::ReadOwner);
    EXPECT_FALSE(CommonProcs::DeleteFiles(locked, false));
    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_TRUE(CommonProcs::DeleteFiles(locked, true));
    EXPECT_FALSE(QFileInfo::exists(locked));

    // Refused outright.
    const QString refused[] = {"", "/", QDir::homePath(), QDir::homePath() + "/*", "/*",
                               PathIn("cache/../outside/target.tmp"), PathIn("*/target.tmp"), PathIn("cache/")};
    // Force is on for each of these: it lifts the read-only check but none of the refusals. They
    // cover an empty path, the root and the home folder, with or without a mask, a "..", a
    // wildcard in the folder part and a path without a file name.
    for (const QString& path : refused)
        EXPECT_FALSE(CommonProcs::DeleteFiles(path, true)) << path.toStdString();
    EXPECT_EQ(ReadFile(PathIn("outside/target.tmp")), QByteArray("precious"));
    // A folder named directly is never removed.
    EXPECT_FALSE(CommonProcs::DeleteFiles(PathIn("cache/dir.tmp"), true));
    EXPECT_TRUE(QFileInfo(PathIn("cache/dir.tmp")).isDir());
}

TEST(CommonProcsCollections, KeysIgnoreCase)
{
    QVariantHash hash{{"Keyword", "blue"}};
    EXPECT_TRUE(CommonProcs::CollectionHasKey(hash, "KEYWORD"));
    EXPECT_FALSE(CommonProcs::CollectionHasKey(hash, "Engine"));
    // The cast picks the form that takes a pointer; a null one counts as a collection without
    // keys.
    EXPECT_FALSE(CommonProcs::CollectionHasKey(static_cast<const QVariantHash*>(nullptr), "Keyword"));
    EXPECT_EQ(CommonProcs::CollectionValue(hash, "keyword", "").toString(), "blue");
    EXPECT_EQ(CommonProcs::CollectionValue(hash, "none", 7).toInt(), 7);
    EXPECT_TRUE(CommonProcs::IsEmptyArray(QStringList()));
    // One empty text is still an entry.
    EXPECT_FALSE(CommonProcs::IsEmptyArray(QStringList{""}));
    EXPECT_EQ(CommonProcs::FindWindowByTitle("Netscape"), 0);
}

TEST(CommonProcsDates, TextRoundTrips)
{
    // Dates are read as year-month-day or as month/day/year, with the time in 24 hours or with AM
    // and PM. A missing time means midnight; 12:00:00 AM is 0:00, and 12:30:00 pm stays 12:30.
    struct Case {
        QString text;
        QDate day;
        QTime time;
    } const cases[] = {
        {"2024-03-05 14:07:09", {2024, 3, 5}, {14, 7, 9}},
        {"2024-03-05T14:07:09", {2024, 3, 5}, {14, 7, 9}},
        {"2024-03-05", {2024, 3, 5}, {0, 0}},
        {"3/5/2024 2:07:09 PM", {2024, 3, 5}, {14, 7, 9}},
        {"12/31/1999 12:00:00 AM", {1999, 12, 31}, {0, 0}},
        {"12/31/1999 12:30:00 pm", {1999, 12, 31}, {12, 30}},
        {"3/5/2024", {2024, 3, 5}, {0, 0}},
        {"1899-12-30 00:00:00", {1899, 12, 30}, {0, 0}},
        {"1899-12-29 06:00:00", {1899, 12, 29}, {6, 0}},
        // A wall time that daylight saving skips in many zones still reads as written.
        {"2024-03-31 02:30:00", {2024, 3, 31}, {2, 30}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const double date = CommonProcs::TextToDate(c.text, &ok);
        EXPECT_TRUE(ok) << c.text.toStdString();
        EXPECT_EQ(date, OleDate::FromDateAndTime(c.day, c.time)) << c.text.toStdString();
        // Whichever form was read, the same form is written, always with a time. Reading that text
        // again must give the identical number.
        const QString written = CommonProcs::DateToText(date);
        EXPECT_EQ(written, c.day.toString("yyyy-MM-dd") + " " + c.time.toString("HH:mm:ss"));
        EXPECT_EQ(CommonProcs::TextToDate(written), date) << c.text.toStdString();
    }
    // Day 0 is 1899-12-30. Before it the whole part counts days back, but the fraction still
    // counts forward from midnight: the 29th is -1 and 6:00 is a quarter of a day, which gives
    // -1.25 and not -0.75.
    EXPECT_EQ(OleDate::FromDateAndTime({1899, 12, 29}, {6, 0}), -1.25);
    EXPECT_EQ(OleDate::FromDateAndTime({1900, 1, 1}, {12, 0}), 2.5);
    // Without the time the fraction is left out: 45000.75 is 18:00 on that day and does not round
    // up to the next.
    EXPECT_EQ(CommonProcs::DateToText(45000.75, false), "2023-03-15");
    // Fractions a hair below a second are written to the nearest second.
    EXPECT_EQ(CommonProcs::DateToText(45000.5 - 1e-9), "2023-03-15 12:00:00");

    for (const QString bad : {"", "soon", "2024-13-01", "2/30/2024", "13:00:00 PM", "1/1/2024 13:00:00 PM"}) {
        bool ok = true;
        // The 0.0 given for unreadable text is also a real date, 1899-12-30, so only the flag
        // tells the two apart. It starts true here to show that a failure clears it.
        EXPECT_EQ(CommonProcs::TextToDate(bad, &ok), 0.0) << bad.toStdString();
        EXPECT_FALSE(ok) << bad.toStdString();
    }
}

} // namespace

/*
 * Checks how report templates are loaded, kept and copied, first against a small fixture library
 * and then against the library that ships with the program. A template reference is either a
 * resource id, looked up in the library handed to the manager, or the path of a custom file; both
 * end in a parsed document that the caller may change. Themes follow the same split: built-in ones
 * come from the library's XML index, custom ones are folders below the user data folder's
 * Templates. The copying tests compare the written files byte by byte with their sources.
 */
#include "reports/reports_template_mgr.h"

#include "controls/report_settings_model.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reports/reports_template_dom_document.h"
#include "services/template_resources.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The files of a folder, without the lock files that the guarded file copy
// leaves beside what it writes.
QStringList FilesIn(const QString& folder)
{
    // Lists files directly in the folder, sorted by name, so that a result can be compared with a
    // fixed list. A missing folder gives an empty list as well; tests that need the folder itself
    // ask isDir besides.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('~')) && name.endsWith(QLatin1String(".lck")); });
    return files;
}

// A file that cannot be opened gives the same empty result as an empty file, so whether a file
// exists has to be checked in another way.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the fixture library and hands it to the manager before each test. Custom themes are
// written to the test's own folder, so the fixtures are read but not changed.
class ReportsTemplateMgrTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        ASSERT_TRUE(m_library.Open(FixturePath(QStringLiteral("templates/1033"))));
        m_manager.SetResources(&m_library);
    }

    QString Fixture(const QString& name) const { return FixturePath(QStringLiteral("templates/1033/") + name); }
    QString Custom(const QString& theme) const { return PathIn(QStringLiteral("Templates/") + theme); }

    // The manager holds a pointer to the library. Declared first, the library is destroyed last
    // and outlives the manager.
    TemplateResources m_library;
    CReportsTemplateMgr m_manager;
};

} // namespace

// The two sources fail differently: a resource that is missing gives no document, while a custom
// file that is missing gives an empty one, so callers must test the pointer in the first case.
TEST_F(ReportsTemplateMgrTest, LoadTemplateFromTheLibraryOrACustomFile)
{
    const QString expected = QString::fromUtf8(Bytes(Fixture(QStringLiteral("HTML/101.htm"))));
    // The id may come as a number, as text with blanks around it or as a floating-point value;
    // what can be read as a whole number is taken as a resource id and not as a path.
    for (const QVariant& id : {QVariant(101), QVariant(QStringLiteral("101")), QVariant(QStringLiteral(" 101 ")), QVariant(101.0)}) {
        const auto document = m_manager.LoadTemplate(id);
        ASSERT_TRUE(document) << id.toString().toStdString();
        EXPECT_EQ(document->Text(), expected);
        // Nodes are counted from 1, so Item(1) is the first one.
        EXPECT_EQ(document->ChildNodes().Item(1)->Text(), QStringLiteral("<!-- ReportVersion=\"4\" -->\r\n"));
    }
    EXPECT_FALSE(m_manager.LoadTemplate(999)) << "a resource the library lacks";
    // Resource ids end at 65535; a larger number must be refused and not cut down to 16 bits,
    // where 70000 would become 4464.
    EXPECT_FALSE(m_manager.LoadTemplate(70000)) << "no 16-bit resource id";

    const QString custom = WriteFile(QStringLiteral("Templates/Mine/menu.htm"),
                                     "<p><!--TemplateReplace name=\"ReportTitle\"--></p>");
    const auto fromFile = m_manager.LoadTemplate(custom);
    ASSERT_TRUE(fromFile);
    // The text before the replace tag, the tag itself and the text after it.
    EXPECT_EQ(fromFile->ChildNodes().Count(), 3);

    const auto missing = m_manager.LoadTemplate(PathIn(QStringLiteral("Templates/Mine/none.htm")));
    ASSERT_TRUE(missing);
    // ASSERT, because the next line reads the node. An empty text still yields one text node, so
    // the document has a first child.
    ASSERT_EQ(missing->ChildNodes().Count(), 1);
    EXPECT_EQ(missing->ChildNodes().Item(1)->NodeType(), CReportsTemplateDOMNode::TextNode);
    EXPECT_EQ(missing->Text(), QString());

    const QString broken = WriteFile(QStringLiteral("Templates/Mine/broken.htm"), "<!--TemplateWrite text=\"x\"-->");
    EXPECT_FALSE(m_manager.LoadTemplate(broken)) << "a parse error gives no document";
}

namespace template_mgr_kept {

// Rewrites a template file with a modification time of its own, so that the
// change shows however fast the steps follow each other.
void RewriteTemplateFile(const QString& path, const QByteArray& bytes, int step)
{
    // The checks here are fatal, but they leave this helper and not the test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Flushed before the time is set; data still in the buffer would be written later and move the
    // modification time again.
    ASSERT_TRUE(file.flush());
    // Steps lie ten seconds apart, which also shows on file systems that store times coarsely.
    // Step 3 gets the base time plus 30 seconds.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(step * 10),
                                 QFileDevice::FileModificationTime));
}

} // namespace template_mgr_kept

TEST_F(ReportsTemplateMgrTest, AKeptTemplateIsReadAgainOnceItsFileChanges)
{
    // A library in the test's own folder, because the test rewrites and removes its template,
    // which must not happen to the fixture.
    TemplateResources library;
    const QString libraryFile = WriteFile(QStringLiteral("lib/HTML/101.htm"), "");
    ASSERT_TRUE(library.Open(PathIn(QStringLiteral("lib"))));
    m_manager.SetResources(&library);
    const QString customFile = WriteFile(QStringLiteral("Templates/Mine/alert.htm"), "");
    struct Edit {
        const char* what;
        QByteArray bytes; // null: the file is removed
        // Whether the load after this edit has to parse the file again; false means that the kept
        // template must be used.
        bool parsed;
    };
    const QByteArray first = "<p><!--TemplateReplace name=\"A\"--></p>";
    // The edits build on each other, so their order matters. The "replaced" entry has the same
    // size as the one before it and gets the same time, so neither of these two gives the change
    // away. Writing the same bytes again still counts as a change, because the new time alone
    // calls for another parse. QByteArray("") is empty but not null and leaves an empty file,
    // while QByteArray() stands for removal.
    const Edit edits[] = {
        {"first load", first, true},
        {"loaded again unchanged", first, false},
        {"another text of the same size", "<i><!--TemplateReplace name=\"B\"--></i>", true},
        {"replaced by another file of the same size and time", "<b><!--TemplateReplace name=\"D\"--></b>", true},
        {"a longer text", "<p><!--TemplateBeginIf condition=\"C\" value=\"True\"-->c<!--TemplateEndIf--></p>", true},
        {"the same bytes written again", "<p><!--TemplateBeginIf condition=\"C\" value=\"True\"-->c<!--TemplateEndIf--></p>",
         true},
        {"emptied", QByteArray(""), true},
        {"written after it was empty", first, true},
        {"removed", QByteArray(), true},
        {"written after it was removed", first, true},
    };
    for (const QString& path : {customFile, libraryFile}) {
        // The same edits run against both sources: the library's file is asked for by its id, the
        // custom one by its path.
        const QVariant reference = path == libraryFile ? QVariant(101) : QVariant(path);
        int step = 0;
        for (const Edit& edit : edits) {
            // Counted up before use, so the first write has step 1, and step - 1 below is the time
            // of the write before it.
            ++step;
            const std::string what = edit.what + std::string(path == libraryFile ? " (library)" : " (custom)");
            if (edit.bytes.isNull()) {
                QFile::remove(path);
            } else if (QByteArray(edit.what).startsWith("replaced")) {
                // Written beside it with the time of the step before and renamed over it.
                const QString beside = path + QStringLiteral(".new");
                template_mgr_kept::RewriteTemplateFile(beside, edit.bytes, step - 1);
                // std::filesystem::rename replaces an existing target in one step; QFile::rename
                // would refuse because the file is already there.
                std::filesystem::rename(beside.toStdString(), path.toStdString());
            } else if (edit.parsed) {
                template_mgr_kept::RewriteTemplateFile(path, edit.bytes, step);
            }
            // Taken just before the load, so that the difference below belongs to this one load.
            const int parses = m_manager.ParseCount();
            const auto document = m_manager.LoadTemplate(reference);
            // Where the sources part: a removed library file gives no document, while a removed
            // custom file goes on to the comparison with the parse of an empty text.
            if (edit.bytes.isNull() && path == libraryFile) {
                EXPECT_FALSE(document) << what;
                continue;
            }
            ASSERT_TRUE(document) << what;
            // Parsed here without the manager, as the measure of what a load must give whether it
            // was kept or read anew.
            CReportsTemplateDOMDocument fresh;
            fresh.LoadTemplate(QString::fromUtf8(edit.bytes));
            EXPECT_EQ(document->Text(), fresh.Text()) << what;
            EXPECT_EQ(document->ChildNodes().Count(), fresh.ChildNodes().Count()) << what;
            EXPECT_EQ(m_manager.ParseCount() - parses, edit.parsed ? 1 : 0) << what;
        }
    }
}

TEST_F(ReportsTemplateMgrTest, ReportsOfOneKeptTemplateDoNotSeeEachOthersChanges)
{
    const QString expected = QString::fromUtf8(Bytes(Fixture(QStringLiteral("HTML/101.htm"))));
    const auto first = m_manager.LoadTemplate(101);
    ASSERT_TRUE(first);
    // Counted after the first load, so that the next one can be shown to add no parse.
    const int parses = m_manager.ParseCount();
    // What a report does to its document: texts set, nodes added and taken away.
    first->ChildNodes().Item(1)->SetText(QStringLiteral("changed"));
    // A node is created by the document that takes it in.
    first->ChildNodes().Add(first->CreateNode(CReportsTemplateDOMNode::TextNode, QStringLiteral("added")));
    first->ChildNodes().Remove(2);
    const auto second = m_manager.LoadTemplate(101);
    ASSERT_TRUE(second);
    EXPECT_EQ(m_manager.ParseCount(), parses) << "the second comes from the kept template";
    EXPECT_EQ(second->Text(), expected);
    // The first document came from the parse and this one from the kept template; changes to
    // either kind must not reach the template.
    second->ChildNodes().RemoveAll();
    const auto third = m_manager.LoadTemplate(QStringLiteral("101"));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Text(), expected);
    // The later loads do not reset the first document either; it still holds its own changes.
    EXPECT_NE(first->Text(), expected);
}

TEST_F(ReportsTemplateMgrTest, CustomTemplatesPathIsTheUserDataTemplatesFolder)
{
    // Both sides are cleaned, so a closing or doubled slash makes no difference.
    EXPECT_EQ(QDir::cleanPath(m_manager.CustomTemplatesPath()), QDir::cleanPath(PathIn(QStringLiteral("Templates"))));
    EXPECT_EQ(QDir::cleanPath(m_manager.CustomTemplateFile(QStringLiteral("Mine"), 2)),
              QDir::cleanPath(PathIn(QStringLiteral("Templates/Mine/summarydetail.htm"))));
    // An unsafe theme name and a report number without a template file both give an empty string,
    // not a partial path.
    EXPECT_EQ(m_manager.CustomTemplateFile(QStringLiteral("../Mine"), 2), QString());
    EXPECT_EQ(m_manager.CustomTemplateFile(QStringLiteral("Mine"), 14), QString());
}

TEST_F(ReportsTemplateMgrTest, CreateNewThemeFromABuiltInThemeCopiesTemplatesAndDependencies)
{
    // The type of the id decides here: a number means a built-in theme, text means a custom
    // folder, even when the text is "1".
    m_manager.CreateNewTheme(QVariant(qint32(1)), QStringLiteral("Mine"));
    // The theme's templates and the files they depend on arrive together, under the names in the
    // index and not under their resource ids: PNG/401.png becomes logo.png.
    EXPECT_EQ(FilesIn(Custom(QStringLiteral("Mine"))),
              (QStringList{QStringLiteral("logo.png"), QStringLiteral("menu.htm"), QStringLiteral("menu.js"),
                           QStringLiteral("report.css"), QStringLiteral("summarydetail.htm")}));
    EXPECT_EQ(Bytes(Custom(QStringLiteral("Mine/logo.png"))), Bytes(Fixture(QStringLiteral("PNG/401.png"))));
    EXPECT_EQ(Bytes(Custom(QStringLiteral("Mine/menu.htm"))), Bytes(Fixture(QStringLiteral("HTML/101.htm"))));

    // The same id as text names a custom theme folder.
    WriteFile(QStringLiteral("Templates/1/own.css"), "own");
    m_manager.CreateNewTheme(QVariant(QStringLiteral("1")), QStringLiteral("FromText"));
    EXPECT_EQ(FilesIn(Custom(QStringLiteral("FromText"))), QStringList{QStringLiteral("own.css")});

    // A theme id the index lacks gives an empty folder.
    m_manager.CopyStandardTheme(77, QStringLiteral("Empty"));
    // The folder is checked separately, since FilesIn would also be empty if it had not been
    // created.
    EXPECT_TRUE(QFileInfo(Custom(QStringLiteral("Empty"))).isDir());
    EXPECT_TRUE(FilesIn(Custom(QStringLiteral("Empty"))).isEmpty());
}

TEST_F(ReportsTemplateMgrTest, CopyStandardThemeOverwritesSameNamesAndLeavesOthers)
{
    // One file that the theme also has and one that it lacks: copying over an existing theme
    // replaces the first and does not clear away the second.
    WriteFile(QStringLiteral("Templates/Mine/report.css"), "old style");
    WriteFile(QStringLiteral("Templates/Mine/extra.css"), "mine");
    m_manager.CopyStandardTheme(1, QStringLiteral("Mine"));
    EXPECT_EQ(Bytes(Custom(QStringLiteral("Mine/report.css"))), Bytes(Fixture(QStringLiteral("CSS/201.css"))));
    EXPECT_EQ(Bytes(Custom(QStringLiteral("Mine/extra.css"))), QByteArray("mine"));
}

TEST_F(ReportsTemplateMgrTest, CopyCustomTheme)
{
    WriteFile(QStringLiteral("Templates/Source/menu.htm"), "menu");
    WriteFile(QStringLiteral("Templates/Source/style.css"), "style");
    QDir().mkpath(Custom(QStringLiteral("Source/images")));
    m_manager.CreateNewTheme(QVariant(QStringLiteral("Source")), QStringLiteral("Copy"));
    EXPECT_EQ(FilesIn(Custom(QStringLiteral("Copy"))), (QStringList{QStringLiteral("menu.htm"), QStringLiteral("style.css")}));
    EXPECT_EQ(Bytes(Custom(QStringLiteral("Copy/style.css"))), QByteArray("style"));

    // A source that does not exist still creates the new theme's folder, with nothing in it.
    m_manager.CreateNewTheme(QVariant(QStringLiteral("Nowhere")), QStringLiteral("FromNothing"));
    EXPECT_TRUE(QFileInfo(Custom(QStringLiteral("FromNothing"))).isDir());
    EXPECT_TRUE(FilesIn(Custom(QStringLiteral("FromNothing"))).isEmpty());
}

TEST_F(ReportsTemplateMgrTest, CopyDependencyFilesOfACustomThemeLeavesTheTemplates)
{
    // Files ending in .htm are taken as templates in any letter case, so t.htm and U.HTM stay
    // behind. The ending must match as a whole: x.html is copied like a style sheet.
    for (const char* name : {"a.css", "b.PNG", "t.htm", "U.HTM", "x.html"})
        WriteFile(QStringLiteral("Templates/Mine/") + QString::fromLatin1(name), name);
    // Lies one folder deeper and is missing from the expected list: files in sub-folders are not
    // copied.
    WriteFile(QStringLiteral("Templates/Mine/sub/inner.css"), "inner");
    const QString target = PathIn(QStringLiteral("Results"));
    QDir().mkpath(target);
    m_manager.CopyDependencyFiles(target, QStringLiteral("Mine"));
    EXPECT_EQ(FilesIn(target), (QStringList{QStringLiteral("a.css"), QStringLiteral("b.PNG"), QStringLiteral("x.html")}));
}

TEST_F(ReportsTemplateMgrTest, CopyDependencyFilesOfABuiltInTheme)
{
    const QString target = PathIn(QStringLiteral("Results"));
    QDir().mkpath(target);
    // An older style sheet in the target must be replaced, which the byte comparison below shows.
    WriteFile(QStringLiteral("Results/report.css"), "stale");
    m_manager.CopyDependencyFiles(target, 1);
    EXPECT_EQ(FilesIn(target), (QStringList{QStringLiteral("logo.png"), QStringLiteral("report.css")}));
    EXPECT_EQ(Bytes(target + QStringLiteral("/report.css")), Bytes(Fixture(QStringLiteral("CSS/201.css"))));

    // Theme "1" given as text is the built-in theme here, unlike in CreateNewTheme. Naming
    // template 101 adds menu.js, a file that belongs to that template and did not come with the
    // theme alone.
    m_manager.CopyDependencyFiles(target, QStringLiteral("1"), 101);
    EXPECT_EQ(FilesIn(target),
              (QStringList{QStringLiteral("logo.png"), QStringLiteral("menu.js"), QStringLiteral("report.css")}));

    // A custom theme folder named with digits only counts as a built-in theme id.
    const QString other = PathIn(QStringLiteral("Other"));
    QDir().mkpath(other);
    WriteFile(QStringLiteral("Templates/12345/own.css"), "own");
    m_manager.CopyDependencyFiles(other, QStringLiteral("12345"));
    // The folder 12345 does hold a file; it stays behind because no built-in theme has that id.
    EXPECT_TRUE(FilesIn(other).isEmpty());
}

TEST_F(ReportsTemplateMgrTest, ThemeAndFileNamesNeverLeaveTheirFolders)
{
    m_allowSurprises = true;
    // Covers steps to the parent folder, both kinds of separators, an absolute path, a drive
    // letter, the empty name and a leading blank.
    for (const QString& name : {QStringLiteral("../Evil"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral(".."), QStringLiteral("."), QString(), QStringLiteral("/tmp/x"),
                                QStringLiteral("C:evil"), QStringLiteral(" pad")}) {
        EXPECT_FALSE(CReportsTemplateMgr::IsSafeThemeName(name)) << name.toStdString();
        // The copy is tried as well, so that the refusal is proven where files would be written
        // and not just in the name check.
        m_manager.CreateNewTheme(QVariant(qint32(1)), name);
    }
    // Where two of the names would lead: "../Evil" beside the Templates folder, and "a/b" into a
    // new folder "a" inside it.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("Evil"))));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("Templates/a"))));
    // Blanks inside a name and parentheses are allowed.
    EXPECT_TRUE(CReportsTemplateMgr::IsSafeThemeName(QStringLiteral("Client A (blue)")));

    // A custom source outside the templates folder is refused.
    WriteFile(QStringLiteral("secret.txt"), "secret");
    // From Templates, ".." is the user data folder, where secret.txt lies; a copy that followed it
    // would bring that file along.
    m_manager.CreateNewTheme(QVariant(QStringLiteral("..")), QStringLiteral("Stolen"));
    EXPECT_TRUE(FilesIn(Custom(QStringLiteral("Stolen"))).isEmpty());
    const QString target = PathIn(QStringLiteral("Results"));
    QDir().mkpath(target);
    m_manager.CopyDependencyFiles(target, QStringLiteral(".."));
    EXPECT_TRUE(FilesIn(target).isEmpty());

    // A dependency named "../escape.css" in the index is not written; the
    // theme's other files are.
    m_manager.CopyDependencyFiles(target, 2);
    EXPECT_EQ(FilesIn(target), QStringList{QStringLiteral("two.css")});
    // Seen from Results, "../escape.css" would land here.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("escape.css"))));
}

TEST_F(ReportsTemplateMgrTest, ThemeIndexLookups)
{
    const auto themes = m_manager.BuiltInThemes();
    // ASSERT, because the entries are read by index below.
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes.at(0).ThemeId, 1);
    EXPECT_EQ(themes.at(0).Name, QStringLiteral("Fixture One"));
    EXPECT_EQ(m_manager.BuiltInTemplateId(1, 0), 101);
    EXPECT_EQ(m_manager.BuiltInTemplateId(1, 2), 103);
    // 0 stands for "no template", both when the theme has none for the report and when the theme
    // itself is unknown.
    EXPECT_EQ(m_manager.BuiltInTemplateId(1, 3), 0);
    EXPECT_EQ(m_manager.BuiltInTemplateId(9, 0), 0);
}

// ---- the shipped template library ----

namespace {

// A resource that a theme index names.
struct NamedResource {
    QString Element; // "templatefile" or "dependency"
    QString Name;
    // Stays 0 when the attribute is missing or not a number, because toInt gives 0 then.
    qint32 Id = 0;
    QString Type;
};

// Every templatefile and dependency element of every theme of an index, read
// here without the manager, by theme id.
QMap<qint32, QList<NamedResource>> ResourcesNamedBy(const QString& index)
{
    QMap<qint32, QList<NamedResource>> named;
    QXmlStreamReader xml(index);
    // An element found before the first theme would be filed under -1 and show up as one theme too
    // many in the caller's count.
    qint32 theme = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("templatestyle")) {
            theme = attributes.value(QLatin1String("themeid")).toInt();
            // The bare lookup inserts an empty list, so a theme that names no files still appears
            // in the result and can be found wanting.
            named[theme];
        } else if (xml.name() == QLatin1String("templatefile") || xml.name() == QLatin1String("dependency")) {
            named[theme].append({xml.name().toString(), attributes.value(QLatin1String("name")).toString(),
                                 attributes.value(QLatin1String("resourceid")).toInt(),
                                 attributes.value(QLatin1String("resourcetype")).toString()});
        }
    }
    // Reading also stops at a syntax error, so a broken index would otherwise pass for a short
    // one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return named;
}

} // namespace

TEST_F(ReportsTemplateMgrTest, EveryResourceThatAShippedThemeNamesLoads)
{
    TemplateResources shipped;
    // The folder that the program itself reads, in place of the fixtures that SetUp opened.
    ASSERT_TRUE(shipped.Open(TemplateResources::LanguageFolder(1033)));
    m_manager.SetResources(&shipped);
    const QMap<qint32, QList<NamedResource>> named =
        ResourcesNamedBy(shipped.LoadResString(CReportsTemplateMgr::ThemeIndexResourceId, QStringLiteral("XML")));
    // Compares two independent readings of the same index; a theme that the manager dropped would
    // show here.
    ASSERT_EQ(named.size(), m_manager.BuiltInThemes().size());
    for (auto theme = named.cbegin(); theme != named.cend(); ++theme) {
        int templates = 0;
        for (const NamedResource& resource : theme.value()) {
            // Names the theme and the resource in each failure message, since the same checks run
            // for many of them.
            SCOPED_TRACE(QStringLiteral("theme %1, %2 %3 (%4 %5)")
                             .arg(theme.key())
                             .arg(resource.Element, resource.Name)
                             .arg(resource.Id)
                             .arg(resource.Type)
                             .toStdString());
            EXPECT_TRUE(CReportsTemplateMgr::IsSafeFileName(resource.Name));
            // Fatal, because the data and the template of a missing resource cannot be checked.
            ASSERT_TRUE(shipped.HasResource(resource.Id, resource.Type));
            EXPECT_FALSE(shipped.LoadResData(resource.Id, resource.Type).isEmpty());
            if (resource.Element != QLatin1String("templatefile"))
                continue;
            ++templates;
            // A template parses and opens with the version comment of the current form.
            EXPECT_EQ(resource.Type, QStringLiteral("HTML"));
            const auto document = m_manager.LoadTemplate(resource.Id);
            ASSERT_TRUE(document);
            ASSERT_GE(document->ChildNodes().Count(), 1);
            EXPECT_TRUE(document->ChildNodes().Item(1)->Text().startsWith(QStringLiteral("<!-- ReportVersion=\"4\" -->")));
        }
        // A theme made up of dependencies alone would get through the loop above unnoticed.
        EXPECT_GT(templates, 0) << theme.key();
        // What the manager answers for each report is a template that loads, or none.
        for (qint32 report = 0; report < CReportsTemplateMgr::TemplateCount; ++report) {
            const qint32 id = m_manager.BuiltInTemplateId(theme.key(), report);
            // 0 is a proper answer and means that the theme has no template for this report.
            if (id != 0) {
                EXPECT_TRUE(m_manager.LoadTemplate(id)) << theme.key() << " " << report;
            }
        }
    }
}

TEST_F(ReportsTemplateMgrTest, ShippedLibraryListsCompleteThemesWithTheirFiles)
{
    TemplateResources shipped;
    ASSERT_TRUE(shipped.Open(TemplateResources::LanguageFolder(1033)));
    // Replaces the fixture library, so the manager's theme list below is the shipped one.
    m_manager.SetResources(&shipped);

    const auto themes = m_manager.BuiltInThemes();
    ASSERT_GE(themes.size(), 3);
    QList<qint32> ids;
    for (const auto& theme : themes) {
        ids << theme.ThemeId;
        EXPECT_FALSE(theme.Name.isEmpty());
        // Every theme names the same templates: those of the reports whose
        // templates ship (Menu, Listings and Detail, Engine, Keyword, URL/Keyword,
        // Alert, Competitive, Trend, URL Verification, Log, Back-links, the page
        // analysis, the Submitter report and its results menu), and no other.
        const QList<qint32> shippedReports = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        // Template ids follow the report number: report 0 has 101 and report 13 has 114, the same
        // in each theme. A theme can therefore differ from the others in its dependency files, not
        // in its templates.
        for (qint32 report = 0; report < CReportsTemplateMgr::TemplateCount; ++report)
            EXPECT_EQ(m_manager.BuiltInTemplateId(theme.ThemeId, report),
                      shippedReports.contains(report) ? 101 + report : 0)
                << theme.ThemeId << " " << report;

        // A folder for each theme, so that files copied for the theme before cannot hide a missing
        // one.
        const QString target = PathIn(QStringLiteral("Results/") + QString::number(theme.ThemeId));
        QDir().mkpath(target);
        m_manager.CopyDependencyFiles(target, theme.ThemeId);
        const QStringList files = FilesIn(target);
        EXPECT_EQ(files, (QStringList{QStringLiteral("down.svg"), QStringLiteral("rankwright.svg"),
                                      QStringLiteral("report.css"), QStringLiteral("same.svg"), QStringLiteral("up.svg")}));
        for (const QString& file : files) {
            const QByteArray bytes = Bytes(target + QLatin1Char('/') + file);
            // Rough limits that catch a file that is nearly empty or far too large for a page's
            // dependency.
            EXPECT_GT(bytes.size(), 50) << file.toStdString();
            EXPECT_LT(bytes.size(), 20000) << file.toStdString();
            if (file.endsWith(QLatin1String(".svg"))) {
                QXmlStreamReader xml(bytes);
                // Read to the end, since an error is noticed when the reader reaches it.
                while (!xml.atEnd())
                    xml.readNext();
                EXPECT_FALSE(xml.hasError()) << file.toStdString();
                EXPECT_FALSE(bytes.contains("script")) << file.toStdString();
            }
            if (file == QLatin1String("report.css")) {
                // Equal numbers of opening and closing braces reveal a style sheet that was cut
                // off or edited badly.
                EXPECT_EQ(bytes.count('{'), bytes.count('}'));
                for (const char* selector : {".rw-header", ".rw-table", ".rw-up", ".rw-down", "@media print", "up.svg"})
                    EXPECT_TRUE(bytes.contains(selector)) << selector;
            }
        }
    }
    // Code outside the library refers to these two ids, so they must remain in the index even if
    // other themes come and go.
    EXPECT_TRUE(ids.contains(2)) << "the theme the upgrade copies";
    EXPECT_TRUE(ids.contains(3)) << "the theme the report settings fall back to";

    // The product's own logo of the reports lies in the program folder.
    EXPECT_TRUE(Bytes(AppIdentity::Instance().ProgramDataFile(QStringLiteral("reporter.gif"))).startsWith("GIF89a"));
}

// An empty or unset theme (the shipped Quick Start template stores one) is the
// theme of a new mission, Application/TemplateTheme or "4": the report
// settings show it, the pages are written with it and its style sheet goes
// with them.
TEST_F(ReportsTemplateMgrTest, AnEmptyThemeIsTheNewMissionThemeShownStoredAndUsed)
{
    TemplateResources shipped;
    ASSERT_TRUE(shipped.Open(TemplateResources::LanguageFolder(1033)));
    m_manager.SetResources(&shipped);
    // The new mission theme is read from this settings file, so the test sets it there and not
    // through the manager.
    const QString ini = AppIdentity::Instance().SettingsFile();
    // A stored theme wins over the setting, the setting wins over "4", and a stored value made of
    // blanks counts as empty: " " with an empty setting gives "4", while "3" with the setting "2"
    // gives "3".
    const struct {
        const char* setting; // nullptr: unset
        QVariant stored;
        QString used;
    } cases[] = {
        {nullptr, QVariant(), QStringLiteral("4")},
        {nullptr, QVariant(QString()), QStringLiteral("4")},
        {"", QVariant(QStringLiteral(" ")), QStringLiteral("4")},
        {"2", QVariant(QString()), QStringLiteral("2")},
        {"2", QVariant(QStringLiteral("3")), QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        // Written anew for each case, because the cases share one settings file and would
        // otherwise see the value of the case before.
        CommonProcs::WriteSetting(ini, QStringLiteral("Application"), QStringLiteral("TemplateTheme"),
                                  c.setting ? QString::fromLatin1(c.setting) : QString());
        EXPECT_EQ(CReportsTemplateMgr::EffectiveTheme(c.stored).toString(), c.used);

        // Shown: the report settings select that theme.
        ReportSettingsModel shown(&m_manager);
        shown.LoadThemes();
        // Gets the stored value as it is, so the model has to work out the effective theme itself.
        shown.SetTemplateTheme(c.stored);
        EXPECT_EQ(shown.TemplateTheme().toString(), c.used);

        // Used: its style sheet is written beside the pages.
        const QString target = PathIn(QStringLiteral("Results/") + c.used + QString::number(qHash(c.stored.toString())));
        QDir().mkpath(target);
        // The stored value goes in unresolved here too; an empty theme must still bring its style
        // sheet along.
        m_manager.CopyDependencyFiles(target, c.stored);
        // The style sheet tells which theme was copied: theme 4 has 203, theme 2 has 202 and theme
        // 3 has 201.
        const qint32 css = c.used == QLatin1String("4") ? 203 : c.used == QLatin1String("2") ? 202 : 201;
        EXPECT_EQ(Bytes(target + QStringLiteral("/report.css")),
                  Bytes(TemplateResources::LanguageFolder(1033) + QStringLiteral("/CSS/%1.css").arg(css)));
    }
}

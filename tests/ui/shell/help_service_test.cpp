/*
 * Checks that requests for help end at real pages on disk. PagePath turns a help file name, a
 * command and a topic number into a page path, and Show passes that page's address to the opener
 * set on the shared service instance. Two further tests work from files instead of fixed cases:
 * one scans the program's sources for topic numbers and wants a page for each number found, the
 * other follows the links between the pages. The opener outlives a test because the service is a
 * single instance, so the fixture clears it after each one.
 */
#include "platform/app_identity.h"
#include "shell/help_service.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

class HelpServiceTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        // The opener set by a test captures a local list by reference, and that list is gone once
        // the test body returns. Clearing it here keeps a later Show from calling into a dead
        // variable.
        HelpService::Instance().SetOpener({});
        TempHomeTest::TearDown();
    }
    static QString Page(const char* name)
    {
        // Builds the path from the same program data folder as the help file name in the tests, so
        // expected and actual paths can be compared as plain text.
        return AppIdentity::Instance().ProgramDataFile(QStringLiteral("help/") + QString::fromLatin1(name));
    }
};

TEST_F(HelpServiceTest, EachTopicHasItsPageAndEverythingElseTheContents)
{
    const QString program = AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp"));
    struct Case {
        QString helpFile;
        qint32 command;
        qint32 context;
        QString page;
    } cases[] = {
        {program, HelpService::ShowTopic, 199, Page("topic-199.htm")},
        {program, HelpService::ShowTopic, 94, Page("topic-94.htm")},
        {QStringLiteral("SERPCO40.HLP"), HelpService::ShowTopic, 102, Page("topic-102.htm")},
        {program, HelpService::ShowContents, 0, Page("index.htm")},
        {program, HelpService::ShowFinder, 0, Page("index.htm")},
        // A topic without a page, the contents command with a topic, a file without pages.
        {program, HelpService::ShowTopic, 4242, Page("index.htm")},
        {program, HelpService::ShowContents, 199, Page("index.htm")},
        {QStringLiteral("tagalchemist4.hlp"), HelpService::ShowTopic, 1, Page("index.htm")},
        {QString(), HelpService::ShowTopic, 199, Page("topic-199.htm")},
        // Only the file's own name counts: nothing outside help/ is reached.
        {QStringLiteral("../../../etc/topic-199.hlp"), HelpService::ShowTopic, 199, Page("index.htm")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpService::PagePath(c.helpFile, c.command, c.context), c.page)
            << c.helpFile.toStdString() << " " << c.context;
        // The expected page must exist as well. Without this check, a wrong name in the table and
        // the same wrong name from PagePath would agree and pass.
        EXPECT_TRUE(QFileInfo(c.page).isFile()) << c.page.toStdString();
    }
}

TEST_F(HelpServiceTest, ShowHandsThePageToTheBrowserAsAFileAddress)
{
    // This call has to come before SetOpener: with no opener there is nobody to take the page, and
    // Show answers false even though topic 199 has one.
    EXPECT_FALSE(HelpService::Instance().Show(QStringLiteral("serpco40.hlp"), HelpService::ShowTopic, 199));
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    EXPECT_TRUE(HelpService::Instance().Show(QStringLiteral("serpco40.hlp"), HelpService::ShowTopic, 199));
    // The opener gets the address in URL form, not the bare path, and exactly once: the failed
    // call above left nothing queued for it.
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(Page("topic-199.htm")).toString()});
}

// Every context id of the program's own help file that the code names, read
// from the sources as a person reading them would find it: the forms the code
// uses to name one. Topics of other help files (the tag tools' ShowOwnHelp)
// are theirs.
QMap<qint32, QString> ContextIdsNamedInTheCode()
{
    // Goes two folders up from the fixtures to the source root. The canonical form has no ".."
    // left in it, so its length can be used below to cut the root off each file path.
    const QString root = QFileInfo(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/../..")).canonicalFilePath();
    // Each pattern has exactly one capture group, the number, because the loop below reads only
    // captured(1). For example, SetHelpContextID(199) yields 199, while a call with a variable as
    // its argument yields nothing.
    static const QRegularExpression single[] = {
        QRegularExpression(QStringLiteral(R"re(\b(?:SetHelpContextID|DisplayHelpID|ShowHelpTopic|ShowHelp)\((\d+)\))re")),
        QRegularExpression(QStringLiteral(R"re(\b\w*(?:HelpContextID|HelpTopic)\w*\s*=\s*(\d+)\b)re")),
        QRegularExpression(QStringLiteral(R"re(ShowTopic,\s*(\d+)\))re")),
        QRegularExpression(QStringLiteral(R"re(\bShowHelp\(m_helpFile,\s*1,\s*(\d+)\))re")),
        QRegularExpression(QStringLiteral(R"re(\btopic = (\d+);)re")),
        QRegularExpression(QStringLiteral(R"re(\bTipsButton\([^;]*,\s*(\d+)\))re")),
        QRegularExpression(QStringLiteral(R"re(\{"lbl\w*Tips",\s*(\d+)\})re")),
        QRegularExpression(QStringLiteral(R"re(\bPromptHelp\{\{\},\s*(\d+)\})re")),
    };
    // Matches whole arrays of numbers, which the single forms would miss: topics[3] = {144, 349,
    // 378} captures "144, 349, 378", and the loop below splits that at the commas. A list holding
    // anything but digits, commas and white space does not match.
    static const QRegularExpression table(
        QStringLiteral(R"re(\b(?:\w*HelpTopics|topics)\[\d*\]\s*=\s*\{([\d,\s]+)\})re"));
    QMap<qint32, QString> ids;
    for (const char* folder : {"app", "ui", "shell", "builder", "critic", "keywords", "reporter", "submitter",
                               "mission_manager", "integrations", "settings", "controls", "mail_ftp"}) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // The path relative to the root, with one more character dropped for the slash. It
            // serves only as the place shown in a failure message; when several files name the
            // same id, the map keeps the file read last.
            const QString where = path.mid(root.size() + 1);
            for (const QRegularExpression& form : single) {
                for (auto match = form.globalMatch(text); match.hasNext();)
                    ids.insert(match.next().captured(1).toInt(), where);
            }
            for (auto match = table.globalMatch(text); match.hasNext();) {
                const QStringList numbers = match.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
                for (const QString& number : numbers)
                    ids.insert(number.trimmed().toInt(), where);
            }
        }
    }
    return ids;
}

TEST_F(HelpServiceTest, EveryContextIdNamedInTheCodeOpensItsOwnPage)
{
    // The known ids are checked first because the loop over the map proves nothing if the scan
    // finds no files or the patterns stop matching: an empty map would pass it without a single
    // check.
    const QMap<qint32, QString> ids = ContextIdsNamedInTheCode();
    // The reading finds the windows' ids at least: the Reporter's tabs, the
    // Mission Manager, the Submitter, Settings, Quick Start, the engine picker.
    for (const qint32 id : {144, 349, 378, 291, 71, 379, 380, 381, 369, 143, 351, 368, 189, 406, 407, 341, 343, 346,
                            352, 387, 388, 337, 338, 1101, 1100, 411, 511, 1000, 1001, 1002, 1003, 1004, 199, 102, 94})
        EXPECT_TRUE(ids.contains(id)) << id;

    const QString program = AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp"));
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        // Page takes a plain character pointer. The temporary byte array behind it lives until the
        // end of this full expression, which is long enough because Page returns its own string.
        const QString own = Page(QStringLiteral("topic-%1.htm").arg(it.key()).toLatin1().constData());
        EXPECT_EQ(HelpService::PagePath(program, HelpService::ShowTopic, it.key()), own)
            << "context id " << it.key() << " named in " << it.value().toStdString() << " has no page";
        // A page that cannot be opened has nothing to read, so its content checks are skipped and
        // the loop goes on to report the remaining ids too.
        QFile page(own);
        if (!page.open(QIODevice::ReadOnly))
            continue;
        // A page of its own: a title and a way back to the contents.
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("<h1>"))) << own.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("href=\"index.htm\""))) << own.toStdString();
    }
}

TEST_F(HelpServiceTest, EveryLinkOfTheHelpPagesLeadsToAPage)
{
    const QString folder = AppIdentity::Instance().ProgramDataFile(QStringLiteral("help"));
    // Takes only links to neighbouring pages. The excluded colon leaves out addresses with a
    // scheme, and since the closing quote must follow .htm directly, "index.htm#top" is not
    // matched, whereas "topic-102.htm" is captured whole.
    static const QRegularExpression link(QStringLiteral(R"re(href="([^"#:]+\.htm)")re"));
    QDirIterator pages(folder, {QStringLiteral("*.htm")}, QDir::Files);
    int count = 0;
    while (pages.hasNext()) {
        const QString path = pages.next();
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + target).isFile())
                << QFileInfo(path).fileName().toStdString() << " links " << target.toStdString();
        }
        ++count;
    }
    // A wrong or empty folder would make the loop run zero times and pass, so a minimum number of
    // pages is required.
    EXPECT_GT(count, 40);
}

} // namespace

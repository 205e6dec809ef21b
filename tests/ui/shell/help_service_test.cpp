#include "platform/app_identity.h"
#include "shell/help_service.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QFileInfo>
#include <QUrl>

namespace {

class HelpServiceTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        HelpService::Instance().SetOpener({});
        TempHomeTest::TearDown();
    }
    static QString Page(const char* name)
    {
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
        EXPECT_TRUE(QFileInfo(c.page).isFile()) << c.page.toStdString();
    }
}

TEST_F(HelpServiceTest, ShowHandsThePageToTheBrowserAsAFileAddress)
{
    EXPECT_FALSE(HelpService::Instance().Show(QStringLiteral("serpco40.hlp"), HelpService::ShowTopic, 199));
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    EXPECT_TRUE(HelpService::Instance().Show(QStringLiteral("serpco40.hlp"), HelpService::ShowTopic, 199));
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(Page("topic-199.htm")).toString()});
}

} // namespace

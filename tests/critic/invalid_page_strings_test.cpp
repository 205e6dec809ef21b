// The test of what servers answer for a missing page, over the stored
// top-pages lists, against the page-analysis site.
#include "critic/analysis_flags.h"
#include "critic/invalid_page_strings.h"
#include "critic/page_cache_names.h"
#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/screen_helper.h"
#include "tests/support/local_search_engine.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class InvalidPageStringsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        AnalysisFlags::Reset();
        ASSERT_TRUE(m_engine.Start());
        ASSERT_TRUE(ProxySettings::Save(m_engine.ProxyServer(), m_engine.ProxyPort(), QStringLiteral("HTTP"), {}, {}));
        m_output = PathIn(QStringLiteral("badpages.txt"));
    }
    void TearDown() override
    {
        m_engine.Stop();
        AnalysisFlags::Reset();
        ScriptedDialogsTest::TearDown();
    }

    void WriteList(const QString& relativePath, const QByteArray& lines)
    {
        const QString path = ModAnalyzer::PageCacheRoot() + QStringLiteral("SearchResults/") + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    void WriteTwoEngines()
    {
        WriteList(QStringLiteral("Alpha/garden_tools.dta"),
                  "http://soft.pages.test/a/page.html|http://soft.pages.test/a/page.html|0||Tools\r\n"
                  "http://www.pages.test:8080/b/|cache|0||Other\r\n");
        // The line that ends the list is tested too; a field without a scheme gets http.
        WriteList(QStringLiteral("Beta/RAKES.DTA"), "soft.pages.test|x|0||No slash");
        WriteList(QStringLiteral("Beta/notes.txt"), "http://ignored.pages.test/|x|0||Not a list\r\n");
        WriteList(QStringLiteral("stray.dta"), "http://ignored.pages.test/|x|0||Not in a folder\r\n");
    }
    QByteArray Output() const { return ReadFile(m_output); }

    LocalSearchEngine m_engine;
    QString m_output;
};

const QByteArray kSoftAnswer = "<H1>Attempted: http://soft.pages.test</H1>\r\n<html><body>\r\n"
                               "<p>We could not find that page.</p>\r\n</body></html>\r\n";
const QByteArray kNotFoundAnswer = "<H1>Attempted: http://www.pages.test:8080</H1>\r\n"
                                   "<html><head></head><body>404 Not Found</body></html>\r\n";

TEST_F(InvalidPageStringsTest, EverySiteOfEveryListIsAskedForAMissingPage)
{
    WriteTwoEngines();
    ModAnalyzer::TestPageStrings(m_output);
    EXPECT_EQ(Output(), kSoftAnswer + kNotFoundAnswer + kSoftAnswer);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://soft.pages.test/hflbothwosa.vxe")), 2);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://www.pages.test:8080/hflbothwosa.vxe")), 1);
    EXPECT_EQ(m_engine.CountTo(QStringLiteral("http://ignored.pages.test")), 0);
    EXPECT_FALSE(AnalysisFlags::Instance().g_bSilentAnalysis);
    EXPECT_EQ(Prompts().QuestionCount(), 0); // quiet: no question about the cached copies
}

TEST_F(InvalidPageStringsTest, AnExistingOutputIsAppendedToOverwrittenOrLeft)
{
    WriteTwoEngines();
    struct Case {
        int button;
        QByteArray expected;
    };
    const QByteArray old = "old findings\r\n";
    const QList<Case> cases{{1, old + kSoftAnswer + kNotFoundAnswer + kSoftAnswer},
                            {2, kSoftAnswer + kNotFoundAnswer + kSoftAnswer},
                            {3, old}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        WriteFile(QStringLiteral("badpages.txt"), old);
        Prompts().Clear();
        m_engine.ClearHits();
        Prompts().QueueCustom(c.button);
        ModAnalyzer::TestPageStrings(m_output);
        EXPECT_EQ(Output(), c.expected);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).text,
                  m_output + QStringLiteral("\r\nFile Exists! What would you like to do?"));
        EXPECT_EQ(Prompts().Questions().at(0).buttonTexts,
                  (QStringList{QStringLiteral("&Append"), QStringLiteral("&Overwrite"), QStringLiteral("&Cancel")}));
        EXPECT_EQ(m_engine.Hits().isEmpty(), c.button == 3);
    }
}

TEST_F(InvalidPageStringsTest, TheWindowOffersTheTestWhenTheSettingNamesAFile)
{
    // Without the setting nothing is asked; without lists nothing is written.
    EXPECT_FALSE(ModAnalyzer::OfferPageStringTest());
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                          QStringLiteral("TestForInvalidPageStrings"), m_output));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(ModAnalyzer::OfferPageStringTest());
    EXPECT_FALSE(QFile::exists(m_output));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Invalid Page Strings Test Active"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(
        QStringLiteral("activated.\r\nAll domains in the SearchResults directory")));
    EXPECT_EQ(ScreenHelper::Instance().MousePointer(), ScreenHelper::DefaultPointer);

    WriteTwoEngines();
    Prompts().QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(ModAnalyzer::OfferPageStringTest());
    EXPECT_FALSE(QFile::exists(m_output));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(ModAnalyzer::OfferPageStringTest());
    EXPECT_EQ(Output(), kSoftAnswer + kNotFoundAnswer + kSoftAnswer);
}

} // namespace

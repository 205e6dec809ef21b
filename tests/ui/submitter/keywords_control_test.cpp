#include "ui/submitter/keywords.h"

#include "tests/support/temp_home.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class KeywordsControlTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_control = std::make_unique<Keywords>();
        m_control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_control.get()));
    }
    std::unique_ptr<Keywords> m_control;
};

TEST_F(KeywordsControlTest, OneKeystrokeInTheKeywordsRaisesThreeChangesAndRecountsBothTexts)
{
    Keywords& k = *m_control;
    k.SetWebSiteTitle(QStringLiteral("SEO tips, seo-tools and myseo"));
    k.SetDescription(QStringLiteral("best seo\r\nseo rules"));
    QSignalSpy changes(&k, &Keywords::Change);

    k.KeywordsControl()->setFocus();
    QTest::keyClicks(k.KeywordsControl(), QStringLiteral("se"));
    changes.clear();
    QTest::keyClick(k.KeywordsControl(), Qt::Key_O);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(k.lblTitleInfo->text(), QStringLiteral("Title: 5 words, 29 characters, 2 keywords"));
    EXPECT_EQ(k.lblDescriptionInfo->text(), QStringLiteral("Description: 4 words, 19 characters, 0 keywords"));

    // One keystroke in the title: one change.
    changes.clear();
    k.WebSiteTitleControl()->setFocus();
    QTest::keyClick(k.WebSiteTitleControl(), Qt::Key_End);
    QTest::keyClicks(k.WebSiteTitleControl(), QStringLiteral(" seo"));
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(k.lblTitleInfo->text(), QStringLiteral("Title: 6 words, 33 characters, 3 keywords"));

    // Setting the keywords shows their number of lines; typing does not.
    EXPECT_EQ(k.lblKeywordCount->text(), QString());
    k.SetKeywords(QStringLiteral("a\r\nb\r\nc\r\n"));
    EXPECT_EQ(k.lblKeywordCount->text(), QStringLiteral("Keywords: 4 keywords/phrases"));
    EXPECT_EQ(k.KeywordsText(), QStringLiteral("a\r\nb\r\nc\r\n"));
}

TEST_F(KeywordsControlTest, ATextOverItsLimitTurnsRedAndIsCutOnRequest)
{
    Keywords& k = *m_control;
    QSignalSpy exceeded(&k, &Keywords::ExceededLimit);
    k.SetMaxTitleChars(10);
    k.SetMaxTitleWords(2);
    k.WebSiteTitleControl()->setFocus();
    QTest::keyClicks(k.WebSiteTitleControl(), QStringLiteral("one two three"));
    ASSERT_FALSE(exceeded.isEmpty());
    EXPECT_EQ(exceeded.last(), QList<QVariant>({0, 0, 10}));
    EXPECT_EQ(k.txtTitle->palette().color(QPalette::Text), QColor(255, 0, 0));

    k.SetMaxDescriptionChars(8);
    exceeded.clear();
    k.SetDescription(QStringLiteral("exactly8"));
    EXPECT_TRUE(exceeded.isEmpty());
    EXPECT_EQ(k.txtDescription->palette().color(QPalette::Text), QColor(0, 0, 0));

    k.ApplyLimits();
    EXPECT_EQ(k.WebSiteTitle(), QStringLiteral("one two"));
    EXPECT_EQ(k.txtTitle->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(k.Description(), QStringLiteral("exactly8"));

    EXPECT_FALSE(k.IsEmpty());
    k.Clear();
    EXPECT_TRUE(k.IsEmpty());
    QTest::keyClick(k.WebSiteTitleControl(), Qt::Key_Space);
    EXPECT_FALSE(k.IsEmpty());
}

} // namespace

// A page longer than the editor's text box holds: the box shows a window of
// it, Find Next moves the window through the page, and edits in a window
// reach the file with the rest of the page, each part once.
#include "critic/itext_box.h"
#include "critic/page_editor_model.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

class LargePageBox : public ITextBox {
public:
    PageEditorModel* model = nullptr;
    QString text;
    qint32 selStart = -1, selLength = 0;
    QString Text() const override { return text; }
    void SetText(const QString& t) override
    {
        text = t;
        if (model)
            model->TextBufferChanged();
    }
    void Select(qint32 start, qint32 length) override { selStart = start; selLength = length; }
    QString Selected() const { return text.mid(selStart, selLength); }
};

// The page: a first part of 31999 characters whose line break straddles the
// 32000th, a second of 32000 with the keyword in a script block and then in
// the text, and a last 40 characters with the keyword once more.
struct LargePage {
    QByteArray first = "<html><body>" + QByteArray(31987, 'x');
    QByteArray second;
    QByteArray last = "<p>last zebra</p>" + QByteArray(9, ' ') + "</body></html>";
    LargePage()
    {
        second = "\r\n<script>var zebra;</script>\r\n<p>the zebra here</p>\r\n";
        second += QByteArray(32000 - second.size(), 'y');
    }
    QByteArray Bytes() const { return first + second + last; }
};

class PageEditorLargePageTest : public ScriptedDialogsTest {
protected:
    void Load(const QByteArray& bytes)
    {
        m_path = WriteFile(QStringLiteral("large page.htm"), bytes);
        m_box.model = &m_model;
        m_model.SetCapacity(1000);
        Prompts().QueueAnswer(PromptAnswer::Ok);
        ASSERT_TRUE(m_model.LoadEditor(m_path));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Page Too Large for Editor"));
    }

    QString m_path;
    LargePageBox m_box;
    PageEditorModel m_model{m_box};
};

} // namespace

TEST_F(PageEditorLargePageTest, FindNextMovesTheWindowThroughThePageAndBackToTheFirst)
{
    const LargePage page;
    Load(page.Bytes());
    EXPECT_TRUE(m_model.TooLarge());
    EXPECT_TRUE(m_model.Truncated());
    // The first window stops before the CR LF it would have split.
    EXPECT_EQ(m_model.WindowOffset(), 0);
    EXPECT_EQ(m_model.WindowEnd(), 32000);
    EXPECT_EQ(m_box.text, QString::fromLatin1(page.first));

    // Only in the second window, and past the script block there.
    ASSERT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(m_model.WindowOffset(), 31999);
    EXPECT_EQ(m_model.WindowEnd(), 64000);
    EXPECT_EQ(m_box.Selected(), QStringLiteral("zebra"));
    EXPECT_EQ(m_box.text.mid(m_box.selStart - 4, 4), QStringLiteral("the "));
    EXPECT_FALSE(m_model.PageModified());

    // The last 40 characters are searched too.
    ASSERT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(m_model.WindowOffset(), 63999);
    EXPECT_EQ(m_box.text, QString::fromLatin1(page.last));
    EXPECT_EQ(m_box.Selected(), QStringLiteral("zebra"));

    // The end of the page: the first window again, and the next press starts there.
    EXPECT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::NoMoreMatches);
    EXPECT_EQ(m_model.WindowOffset(), 0);
    EXPECT_EQ(m_box.text, QString::fromLatin1(page.first));
    ASSERT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(m_model.WindowOffset(), 31999);

    // A keyword the page does not hold: one pass through the windows.
    EXPECT_EQ(m_model.FindNext(QStringLiteral("quagga"), {}), PageEditorSearch::Outcome::NoMoreMatches);
    EXPECT_EQ(m_model.WindowOffset(), 0);
    EXPECT_EQ(m_model.FindNext(QStringLiteral("quagga"), {}), PageEditorSearch::Outcome::NoMoreMatches);
    EXPECT_EQ(m_model.WindowOffset(), 0);
    EXPECT_EQ(Prompts().QuestionCount(), 1); // the too-large message came once
}

TEST_F(PageEditorLargePageTest, AnEditInTheSecondWindowIsSavedWithTheWholePageEachPartOnce)
{
    const LargePage page;
    Load(page.Bytes());
    ASSERT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::Found);
    m_box.SetText(QString(m_box.text).replace(QStringLiteral("the zebra"), QStringLiteral("the ZEBRA!")));
    EXPECT_TRUE(m_model.PageModified());
    ASSERT_EQ(m_model.FindNext(QStringLiteral("zebra"), {}), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(m_model.WindowEnd(), 64001);

    ASSERT_TRUE(m_model.SavePage());
    QByteArray expected = page.Bytes();
    expected.replace("the zebra", "the ZEBRA!");
    EXPECT_EQ(ReadFile(m_path), expected);
    EXPECT_EQ(m_model.PageText().size(), expected.size());
    EXPECT_FALSE(m_model.PageModified());
    EXPECT_TRUE(m_model.PageSaved());
    // The box holds the first window again.
    EXPECT_EQ(m_model.WindowOffset(), 0);
    EXPECT_EQ(m_box.text, QString::fromLatin1(page.first));
}

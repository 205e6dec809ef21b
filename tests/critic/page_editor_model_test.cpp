// The page editor over a text box that holds one line break per line.
#include "critic/page_editor_model.h"
#include "tests/support/temp_home.h"
#include "tests/support/text_box_double.h"

#include <gtest/gtest.h>

namespace {

class PageEditorModelTest : public TempHomeTest {};

} // namespace

TEST_F(PageEditorModelTest, FindNextSelectsInTheBoxWhatItFoundInTheCrLfText)
{
    const QString path = WriteFile("page.htm", "<html>\r\n<p>red\r\ncar</p>\r\n<p>red car</p>\r\n</html>\r\n");
    TextBoxDouble box;
    PageEditorModel model(box);
    box.model = &model;
    ASSERT_TRUE(model.LoadEditor(path));
    EXPECT_FALSE(box.text.contains(u'\r'));
    EXPECT_FALSE(model.PageModified());
    PageEditorSearch::Options phrase;
    phrase.exactPhrase = true;
    ASSERT_EQ(model.FindNext("\"red car\"", phrase), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(box.Selected(), "red\ncar");
    ASSERT_EQ(model.FindNext("\"red car\"", phrase), PageEditorSearch::Outcome::Found);
    EXPECT_EQ(box.Selected(), "red car");
    EXPECT_EQ(model.FindNext("\"red car\"", phrase), PageEditorSearch::Outcome::NoMoreMatches);
    EXPECT_EQ(PageEditorModel::BoxPosition("a\r\nb\r\nc", 7), 4);
}

TEST_F(PageEditorModelTest, ASavedEditLeavesTheFlagsAndAFailedOneKeepsThem)
{
    const QString path = WriteFile("page.htm", "<html>\nold\n</html>\n");
    TextBoxDouble box;
    PageEditorModel model(box);
    box.model = &model;
    ASSERT_TRUE(model.LoadEditor(path));
    box.SetText(QString(box.text).replace("old", "new \u00e9"));
    EXPECT_TRUE(model.PageModified());
    EXPECT_TRUE(model.SaveEnabled());
    ASSERT_TRUE(model.SavePage());
    EXPECT_EQ(ReadFile(path), "<html>\nnew \xC3\xA9\n</html>\n");
    EXPECT_FALSE(model.PageModified());
    EXPECT_FALSE(model.SaveEnabled());
    EXPECT_TRUE(model.PageSaved());

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path)); // the page's name is now a folder: the write fails
    box.SetText(box.text + "x");
    EXPECT_FALSE(model.SavePage());
    EXPECT_TRUE(model.PageModified());
    EXPECT_TRUE(model.SaveEnabled());
    EXPECT_TRUE(box.text.endsWith("x"));
}

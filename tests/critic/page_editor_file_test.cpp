// The page editor's file: read as the page decoder reads it, lines in CR LF,
// and written back byte for byte in the page's own form.
#include "critic/page_editor_file.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

class PageEditorFileTest : public TempHomeTest {};

TEST(PageEditorFileCleanTest, LinesEndInOneCrLfAndNothingTrailsTheDocument)
{
    const QPair<QString, QString> cases[] = {
        {"a\nb\n", "a\r\nb"},
        {"a\rb\r\r", "a\r\nb"},
        {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {QString("a") + QChar(0) + "b\r\n\t \x01", "ab\r\n\t "},
        {QString("a\r") + QChar(0) + "\nb", "a\r\nb"},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(PageEditorFile::Clean(raw), clean) << raw.toStdString();

    QString page = "<html><body>x</body></HTML>\r\n<script>y()</script>\r\n";
    EXPECT_TRUE(PageEditorFile::CutAfterDocumentEnd(page));
    EXPECT_EQ(page, "<html><body>x</body></HTML>");
    EXPECT_FALSE(PageEditorFile::CutAfterDocumentEnd(page));
}

TEST_F(PageEditorFileTest, APageIsWrittenBackInItsOwnEncodingAndLineEnds)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int codePage;
        bool lf;
    };
    const Case cases[] = {
        {"UTF-8 with LF", "<html><p>caf\xC3\xA9 \xE2\x82\xAC</p>\n<p>b</p>\n</html>\n\n", 65001, true},
        {"UTF-8 with a mark and CR LF", "\xEF\xBB\xBF<html>\r\n\xC3\xA9\r\n</html>", 65001, false},
        {"Windows-1252", "<html>\r\ncaf\xE9 \x80\r\n</html>", 1252, false},
        {"a META charset", "<html><head><meta charset=\"iso-8859-5\"></head>\n\xD0\n</html>", 28595, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile("page.htm", c.bytes);
        QString text;
        PageEditorFile::Format format;
        ASSERT_TRUE(PageEditorFile::Load(path, text, format));
        EXPECT_EQ(format.codePage, c.codePage);
        EXPECT_EQ(format.lfLineEnds, c.lf);
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
        EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
        ASSERT_TRUE(PageEditorFile::Save(path, text, format));
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

TEST_F(PageEditorFileTest, TypedCharactersTheCodePageLacksBecomeReferences)
{
    const QString path = WriteFile("page.htm", "<html>\ncaf\xE9\n</html>\n");
    QString text;
    PageEditorFile::Format format;
    ASSERT_TRUE(PageEditorFile::Load(path, text, format));
    ASSERT_EQ(format.codePage, 1252);
    text.replace("caf\u00e9", "caf\u00e9 \u00e9 \u4e2d \U0001F600");
    ASSERT_TRUE(PageEditorFile::Save(path, text, format));
    EXPECT_EQ(ReadFile(path), "<html>\ncaf\xE9 \xE9 &#20013; &#128512;\n</html>\n");

    const QString utf8 = WriteFile("u.htm", "<html>\nx\n</html>\n");
    ASSERT_TRUE(PageEditorFile::Load(utf8, text, format));
    text.replace("x", "\u00e9");
    ASSERT_TRUE(PageEditorFile::Save(utf8, text, format));
    EXPECT_EQ(ReadFile(utf8), "<html>\n\xC3\xA9\n</html>\n");

    EXPECT_FALSE(PageEditorFile::Load(PathIn("missing.htm"), text, format));
    EXPECT_FALSE(PageEditorFile::Save(PathIn("missing/dir/p.htm"), text, format));
}

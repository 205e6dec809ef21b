/*
 * Exercises the Localizer, which looks a text up by number and falls back to the default the
 * caller hands in. A test loads a language by id, or from a file it writes itself, and compares
 * the texts it then gets with the translation or the default. The tests share one Localizer
 * instance, which the fixture resets between them.
 */
#include "platform/localizer.h"
#include "tests/support/temp_home.h"

#include <QFile>

namespace {

class LocalizerTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        // The instance outlives the test, so a language left loaded here would change the texts
        // the next test gets.
        Localizer::Instance().Reset();
        TempHomeTest::TearDown();
    }
    Localizer& L() { return Localizer::Instance(); }
};

TEST_F(LocalizerTest, EnglishGivesTheDefaultsExactly)
{
    // Id 0 counts as English too: after loading it LanguageId() reports 1033, and with no texts
    // held Text() has just the default to return.
    for (qint32 id : {0, 1033}) {
        EXPECT_TRUE(L().LoadLanguage(id));
        EXPECT_EQ(L().LanguageId(), 1033);
        EXPECT_EQ(L().TextCount(), 0);
        EXPECT_EQ(L().Text(5901, QStringLiteral("Error opening %1.")), QStringLiteral("Error opening %1."));
        EXPECT_EQ(L().Text(2512, QStringLiteral("&Retry")), QStringLiteral("&Retry"));
        EXPECT_EQ(L().Text(1, QString()), QString());
        EXPECT_EQ(L().Text(2, QStringLiteral("  padded  ")), QStringLiteral("  padded  "));
    }
}

TEST_F(LocalizerTest, EscapedLineBreaksReachTheCallerAsCrLf)
{
    const QString text = L().Text(2516, QStringLiteral("Another mission is running.\\r\\nPress 'Ok'.\\r\\n\\r\\nEnd"));
    EXPECT_EQ(text, QStringLiteral("Another mission is running.\r\nPress 'Ok'.\r\n\r\nEnd"));
    // Only the pair is an escape; a lone \n or \r stays as written.
    EXPECT_EQ(Localizer::ExpandEscapes(QStringLiteral("a\\nb\\rc")), QStringLiteral("a\\nb\\rc"));
}

TEST_F(LocalizerTest, GermanFileOfTheProgramData)
{
    ASSERT_TRUE(L().LoadLanguage(1031));
    EXPECT_EQ(L().LanguageId(), 1031);
    EXPECT_EQ(L().Text(8736, QStringLiteral("&Yes")), QStringLiteral("&Ja"));
    EXPECT_EQ(L().Text(8755, QStringLiteral("File Open Error")), QStringLiteral("Fehler beim Öffnen der Datei"));
    EXPECT_EQ(L().Text(5901, QStringLiteral("Error opening %1.")), QStringLiteral("Fehler beim Öffnen von %1."));
    const QString running = L().Text(2516, QStringLiteral("x"));
    EXPECT_TRUE(running.contains(QStringLiteral("Planer.\r\nDrücken"))) << running.toStdString();
    // An id the file lacks: the default exactly.
    EXPECT_EQ(L().Text(99999, QStringLiteral("&Only English %1\\r\\n")), QStringLiteral("&Only English %1\r\n"));
    // Back to English.
    EXPECT_TRUE(L().LoadLanguage(1033));
    EXPECT_EQ(L().Text(8736, QStringLiteral("&Yes")), QStringLiteral("&Yes"));
}

TEST_F(LocalizerTest, MissingLanguageFileKeepsTheDefaults)
{
    // A failed load still switches LanguageId() to the id asked for, so the return value is what
    // tells the caller of the failure.
    EXPECT_FALSE(L().LoadLanguage(1036));
    EXPECT_EQ(L().LanguageId(), 1036);
    EXPECT_EQ(L().Text(8736, QStringLiteral("&Yes")), QStringLiteral("&Yes"));
}

TEST_F(LocalizerTest, FileFormat)
{
    // The bytes mix CR LF and LF line ends, begin with a UTF-8 byte order mark and stop without a
    // line break, so entry 105 has to be taken at the end of the file.
    const QString path = WriteFile(QStringLiteral("1031.txt"),
                                   "\xEF\xBB\xBF"
                                   "# comment=ignored\r\n"
                                   "\r\n"
                                   "  # indented comment\n"
                                   "100=Eins\r\n"
                                   "101=a=b; c, d\n"
                                   " 102 = with blanks \n"
                                   "103=\n"
                                   "not a line\n"
                                   "x5=bad id\n"
                                   "=no id\n"
                                   "104=Zeile\\r\\nzwei\n"
                                   "100=second wins\n"
                                   "105=\xE2\x80\x9EUTF-8\xE2\x80\x9C");
    ASSERT_TRUE(L().LoadLanguageFile(1031, path));
    struct Case {
        qint32 id;
        QString expected;
    };
    // The first = splits a line, so 101 keeps "a=b; c, d". Blanks around the id are dropped, those
    // of the value stay. The line "x5=bad id" must not pass for id 5.
    const Case cases[] = {
        {100, QStringLiteral("second wins")},
        {101, QStringLiteral("a=b; c, d")},
        {102, QStringLiteral(" with blanks ")},
        {103, QStringLiteral("default")}, // not translated yet
        {104, QStringLiteral("Zeile\r\nzwei")},
        {105, QStringLiteral("„UTF-8“")},
        {5, QStringLiteral("default")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L().Text(c.id, QStringLiteral("default")), c.expected) << c.id;
    // The five are 100, 101, 102, 104 and 105: the repeated 100 counts once, the empty 103 not at
    // all.
    EXPECT_EQ(L().TextCount(), 5);
}

} // namespace

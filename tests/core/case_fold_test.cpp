#include "core/case_fold.h"

#include <QList>
#include <QPair>
#include <gtest/gtest.h>

namespace {

TEST(CaseFold, ShortWayAgreesWithTheUnicodeUpperCaseForEveryUnit)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t c = char16_t(unit);
        ASSERT_EQ(CaseFold::UpperUnit(c), QChar::toUpper(c)) << int(unit);
    }
    // Every unit in every lane of the eight taken at once, out of place and in place.
    for (int shift = 0; shift < 8; ++shift) {
        QString all(0x10000 + shift, QChar(u'a'));
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
            all[qsizetype(unit) + shift] = QChar(char16_t(unit));
        QString upper = CaseFold::ToUpper(QStringView(all));
        CaseFold::ToUpper(QStringView(all), all);
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
            const char16_t expected = QChar::toUpper(char16_t(unit));
            ASSERT_EQ(upper[qsizetype(unit) + shift].unicode(), expected) << int(unit) << ' ' << shift;
            ASSERT_EQ(all[qsizetype(unit) + shift].unicode(), expected) << int(unit) << ' ' << shift << " in place";
        }
    }
    EXPECT_EQ(CaseFold::ToUpper(QStringLiteral("abz{`é")), QStringLiteral("ABZ{`É"));
    EXPECT_EQ(CaseFold::Compare(u"straße", u"STRAßE"), 0);
    EXPECT_LT(CaseFold::Compare(u"a", u"B"), 0);
}

TEST(CaseFold, LongTextsAgreeUnitForUnitWhereverTheirWideCharactersFall)
{
    // Runs of ASCII of every length around the blocks the upper-casing takes at
    // once, with a wide or Latin-1 character at each place of a block; each
    // text upper-cased into a copy and in place.
    const char16_t others[] = {u'\u00e9', u'\u00ff', u'\u0131', u'\u017f', u'\u01c6', u'\u00df', u'\uff41',
                               u'{',      u'`',      u'@',      u'['};
    for (int length : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u"azAZ09`{m_"[i % 10]);
        for (int at = 0; at <= length; ++at) {
            for (const char16_t other : others) {
                QString mixed = text;
                mixed.insert(at, QChar(other));
                QString expected = mixed;
                for (QChar& c : expected)
                    c = QChar(QChar::toUpper(c.unicode()));
                ASSERT_EQ(CaseFold::ToUpper(QStringView(mixed)), expected) << length << ' ' << at;
                CaseFold::ToUpper(QStringView(mixed), mixed);
                ASSERT_EQ(mixed, expected) << length << ' ' << at << " in place";
            }
        }
    }
}

TEST(CaseFold, SearchesFindWhatASearchOfTheUpperCasedTextFinds)
{
    // Each needle at every place of texts around the eight units screened at
    // once, written in either case or with the dotless i and the long s that
    // upper-case into ASCII, between fillers of ASCII, Latin-1 and other
    // wide units; and searches starting before, at and past it.
    const struct {
        QString needle; // upper-cased
        QString written;
    } cases[] = {{QStringLiteral("LANGUAGE"), QStringLiteral("language")},
                 {QStringLiteral("COLOR"), QStringLiteral("CoLoR")},
                 {QStringLiteral("IS"), QStringLiteral("\u0131\u017f")},
                 {QStringLiteral("</TITLE"), QStringLiteral("</tiTle")},
                 {QStringLiteral(" TEXT="), QStringLiteral(" text=")},
                 {QStringLiteral("<"), QStringLiteral("<")},
                 {QStringLiteral("\u00c9T\u00c9"), QStringLiteral("\u00e9t\u00e9")}};
    const QString fillers[] = {QStringLiteral("x"), QStringLiteral("\u00e9"), QStringLiteral("\u4e2d"),
                               QStringLiteral("l")};
    for (const auto& c : cases) {
        for (const QString& filler : fillers) {
            for (int length : {0, 7, 8, 9, 16, 25}) {
                for (int at = 0; at <= length; ++at) {
                    QString text = filler.repeated(length);
                    text.insert(at, c.written);
                    const QString upper = CaseFold::ToUpper(QStringView(text));
                    for (qsizetype from : {qsizetype(0), qsizetype(at), qsizetype(at + 1)}) {
                        ASSERT_EQ(CaseFold::IndexOfUpper(text, QStringView(c.needle), from), upper.indexOf(c.needle, from))
                            << qPrintable(c.written) << ' ' << qPrintable(filler) << ' ' << length << ' ' << at << ' ' << from;
                    }
                }
            }
        }
    }
    for (int length : {1, 15, 16, 17, 40}) {
        const QString text = QString(length - 1, u'a') + u'>';
        EXPECT_EQ(CaseFold::IndexOfUnit(text, u'>', 0), length - 1) << length;
        EXPECT_EQ(CaseFold::IndexOfUnit(text, u'<', 0), -1) << length;
        EXPECT_EQ(CaseFold::IndexOfUnit(text, u'>', length), -1) << length;
    }
}

TEST(CaseFold, TextsEqualWithoutRegardToCaseHashAlike)
{
    // Pairs that Equal takes as one text, across the four-unit steps of the
    // hash and with letters outside ASCII that upper-case into it.
    const QList<QPair<QString, QString>> alike = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("abc"), QStringLiteral("ABC")},
        {QStringLiteral("http://Example.com/Page"), QStringLiteral("HTTP://EXAMPLE.COM/PAGE")},
        {QStringLiteral("caf\u00e9 menu"), QStringLiteral("CAF\u00c9 MENU")},
        {QStringLiteral("\u0131stanbul"), QStringLiteral("Istanbul")},
        {QStringLiteral("cla\u017fs"), QStringLiteral("CLASS")},
    };
    for (const auto& [a, b] : alike) {
        ASSERT_TRUE(CaseFold::Equal(a, b)) << a.toStdString();
        EXPECT_EQ(CaseFold::Hash(a), CaseFold::Hash(b)) << a.toStdString();
    }
    EXPECT_NE(CaseFold::Hash(u"page-1"), CaseFold::Hash(u"page-2"));
    EXPECT_NE(CaseFold::Hash(u"ab"), CaseFold::Hash(u"abc"));
}

} // namespace

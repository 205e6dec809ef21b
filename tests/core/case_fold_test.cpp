#include "core/case_fold.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFold, ShortWayAgreesWithTheUnicodeUpperCaseForEveryUnit)
{
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const char16_t c = char16_t(unit);
        ASSERT_EQ(CaseFold::UpperUnit(c), QChar::toUpper(c)) << int(unit);
    }
    EXPECT_EQ(CaseFold::ToUpper(QStringLiteral("abz{`é")), QStringLiteral("ABZ{`É"));
    EXPECT_EQ(CaseFold::Compare(u"straße", u"STRAßE"), 0);
    EXPECT_LT(CaseFold::Compare(u"a", u"B"), 0);
}

TEST(CaseFold, LongTextsAgreeUnitForUnitWhereverTheirWideCharactersFall)
{
    // Runs of ASCII of every length around the blocks the upper-casing takes at
    // once, with a wide or Latin-1 character at each place of a block.
    const char16_t others[] = {u'\u00e9', u'\u00ff', u'\u0131', u'\u017f', u'\u01c6', u'\u00df', u'{', u'`', u'@', u'['};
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
            }
        }
    }
}

} // namespace

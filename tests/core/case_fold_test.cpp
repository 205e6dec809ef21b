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

} // namespace

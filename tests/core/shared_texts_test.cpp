#include "core/shared_texts.h"

#include <gtest/gtest.h>

namespace {

// Equal texts made apart share one kept text, whose address stays valid while
// many others are added; an empty or null text is the shared empty one.
TEST(SharedTextsTest, EqualTextsShareOneKeptTextThatStaysPut)
{
    const QString* plus = SharedTexts::Of(QStringLiteral("+") + QString::number(3));
    EXPECT_EQ(*plus, QStringLiteral("+3"));
    EXPECT_EQ(SharedTexts::Of(QString::number(3).prepend(QLatin1Char('+'))), plus);
    EXPECT_NE(SharedTexts::Of(QStringLiteral("+4")), plus);
    for (int i = 0; i < 5000; ++i)
        SharedTexts::Of(QStringLiteral("text %1").arg(i));
    EXPECT_EQ(SharedTexts::Of(QStringLiteral("+3")), plus);
    EXPECT_EQ(*plus, QStringLiteral("+3"));
    EXPECT_EQ(SharedTexts::Of(QString()), &SharedTexts::NoText);
    EXPECT_EQ(SharedTexts::Of(QStringLiteral("")), &SharedTexts::NoText);
}

} // namespace

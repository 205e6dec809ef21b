#include "core/shared_texts.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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

// Numbered texts: equal texts get one number, which reads back its text while
// texts are numbered on other threads, across many blocks of them; 0 is the
// empty text.
TEST(SharedTextsTest, EqualTextsShareOneNumberThatReadsBackItsText)
{
    const quint32 na = SharedTexts::NumberOf(QStringLiteral("n/a"));
    EXPECT_NE(na, 0u);
    EXPECT_EQ(SharedTexts::NumberOf(QStringLiteral("n/") + QLatin1Char('a')), na);
    EXPECT_EQ(SharedTexts::NumberOf(QString()), 0u);
    EXPECT_EQ(SharedTexts::NumberOf(QStringLiteral("")), 0u);
    EXPECT_TRUE(SharedTexts::Numbered(0).isEmpty());
    std::vector<std::thread> threads;
    std::vector<std::vector<quint32>> numbers(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &numbers] {
            for (int i = 0; i < 3000; ++i) {
                const quint32 number = SharedTexts::NumberOf(QStringLiteral("Not in first %1.").arg(i * 4 + t % 2));
                numbers[size_t(t)].push_back(number);
                if (SharedTexts::Numbered(number) != QStringLiteral("Not in first %1.").arg(i * 4 + t % 2))
                    ADD_FAILURE() << "text of number " << number;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Threads 0 and 2 (and 1 and 3) numbered the same texts.
    EXPECT_EQ(numbers[0], numbers[2]);
    EXPECT_EQ(numbers[1], numbers[3]);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_EQ(SharedTexts::Numbered(na), QStringLiteral("n/a"));
    EXPECT_EQ(SharedTexts::Numbered(numbers[1].back()), QStringLiteral("Not in first 11997."));
}

} // namespace

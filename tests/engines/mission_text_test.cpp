/*
 * Checks two text helpers by exact result: one turns {A:n} codes into characters, the other
 * applies a list of search texts, one a line, with an optional replacement behind {@replace}.
 */
#include "engines/mission_text.h"

#include <gtest/gtest.h>

using namespace MissionModule;

TEST(MissionText, CharacterCodesBecomeAnsiCharacters)
{
    EXPECT_EQ(ExpandCharCodes(QStringLiteral("a{A:34}b{A:13}{A:10}")), QStringLiteral("a\"b\r\n"));
    EXPECT_EQ(ExpandCharCodes(QStringLiteral("{A:128}")), QString(QChar(0x20AC))); // Windows-1252 euro
    // A code without digits reads as 0; one outside the ANSI range and an unclosed one stay.
    EXPECT_EQ(ExpandCharCodes(QStringLiteral("{A:x}{A:300}{A:")), QString(QChar(0)) + QStringLiteral("{A:300}{A:"));
    EXPECT_EQ(ExpandCharCodes(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(MissionText, ReplaceListIgnoresCaseAndGoesOnBehindEachReplacement)
{
    EXPECT_EQ(ApplyReplaceList(QStringLiteral(","), QStringLiteral("2,340,000")), QStringLiteral("2340000"));
    // The inserted AA would match "a" again, so the search must resume behind it: three a's give
    // three AA.
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("a{@replace}AA"), QStringLiteral("banana")),
              QStringLiteral("bAAnAAnAA"));
    // The empty third line ends the list, so the X after it removes nothing and the x stays.
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("<B>\r\n</B>\r\n\r\nX"), QStringLiteral("<b>x</b>")),
              QStringLiteral("x"));
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("x{@Replace}"), QStringLiteral("xyx")), QStringLiteral("y"));
    EXPECT_EQ(ApplyReplaceList(QString(), QStringLiteral("same")), QStringLiteral("same"));
    EXPECT_EQ(ApplyReplaceList(QStringLiteral("a"), QString()), QString());
}

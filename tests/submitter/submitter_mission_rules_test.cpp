/*
 * Checks mission numbering, the keyword lists drawn from META tags, the files that go when a
 * mission is deleted, and the splitting of alias lists. The mission rules are static calls on
 * strings, a ConfigStore or real files, so they are judged by what they return and what they leave
 * on disk. Steps within a test build on each other: later expectations depend on what earlier
 * calls stored or removed.
 */
#include "submitter/submitter_mission_rules.h"

#include "submitter/alias_list.h"

#include "platform/config_store.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class SubmitterMissionRulesTest : public TempHomeTest {};

} // namespace

TEST_F(SubmitterMissionRulesTest, IdentifiersAreHandedOutOnceAcrossInstancesAndWrapAtTheTop)
{
    const QString file = PathIn("scconfig40.cfg");
    // Both stores load before a number is assigned, so second has no counter in memory; its 3 has
    // to come from what the calls on first left behind.
    ConfigStore first;
    ConfigStore second;
    first.Load(file);
    second.Load(file);
    // No value yet: 1, then 2; another instance loaded before either still gets 3.
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(0, first), 1);
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(0, first), 2);
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(0, second), 3);
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(17, second), 17) << "a mission keeps its own";
    ConfigStore reread;
    ASSERT_TRUE(reread.Load(file));
    // The stored value is the next number to hand out; the call with 17 did not advance it.
    EXPECT_EQ(reread.Get("SubmitMissionID", 0).toInt(), 4);

    first.Set("SubmitMissionID", 2147483647);
    ASSERT_TRUE(first.Save(file));
    // The largest 32-bit signed value is still handed out. The counter then restarts at 1, because
    // 0 is the argument for a mission without a number.
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(0, first), 2147483647);
    EXPECT_EQ(SubmitterMissionRules::AssignMissionID(0, first), 1);
}

TEST_F(SubmitterMissionRulesTest, QuotedAttributesKeywordDefaultsAndRepeatedLines)
{
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // The second row has the word content as a value ahead of the real attribute; the third never
    // closes its quote and so gives an empty string.
    const Case attributes[] = {
        {"<META NAME=\"keywords\" CONTENT=\"a, b\">", "CONTENT", "a, b"},
        {"<META name=\"content\" content=\"x\">", "CONTENT", "x"},
        {"<META CONTENT=\"open", "CONTENT", ""},
        {"no quotes", "CONTENT", ""},
    };
    for (const Case& c : attributes)
        EXPECT_EQ(SubmitterMissionRules::GetQuotedAttribute(c.text, c.name), QString::fromUtf8(c.value)) << c.text;

    // Whole lines only: "seo" stays after "seo tools".
    EXPECT_EQ(SubmitterMissionRules::RemoveDuplicateLines("seo tools\r\nseo\r\nseo tools\r\n\r\nab"),
              "seo tools\r\nseo\r\nab");

    // The Page Builder's escaped CONTENT is decoded once before it is split.
    EXPECT_EQ(SubmitterMissionRules::MetaContent("<META NAME=\"d\" CONTENT=\"Fish &amp; chips &amp;quot;\">"),
              "Fish & chips &quot;");
    // The blank piece goes, the decoded quotes around tools are dropped, the second seo is a
    // duplicate, and of the second argument only more is new.
    EXPECT_EQ(SubmitterMissionRules::DefaultKeywords(
                  "<META NAME=\"keywords\" CONTENT=\"seo, , rank &quot;tools&quot;, seo tools, seo\">", "seo\r\nmore"),
              "seo\r\nrank tools\r\nseo tools\r\nmore");
    EXPECT_EQ(SubmitterMissionRules::DefaultKeywords("", "reporter only"), QString());
    QString many = "<META CONTENT=\"";
    for (int i = 1; i <= 12; ++i)
        many += QStringLiteral("k%1, ").arg(i);
    many += "\">";
    EXPECT_EQ(SubmitterMissionRules::DefaultKeywords(many, "").count("\r\n"), 9) << "ten lines at most";
}

TEST_F(SubmitterMissionRulesTest, DeletingAMissionRemovesOnlyItsOwnResultsAndThenTheEmptyFolder)
{
    const QString mission = PathIn("site.smis");
    const QString results = PathIn("Results");
    QDir().mkpath(results);
    QDir().mkpath(results + "/site.smis"); // a tree of that name is no result of this mission
    const auto touch = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Mission 11 is "B" in base 36; mission 407 is "BB".
    for (const char* name : {"SR0B.htm", "SR1B_1.htm", "SR2B_ABC.htm", "SR3B_ABC_2.htm"})
        touch(results + "/" + name);
    for (const char* name : {"SR0BB.htm", "SR1BB_1.htm", "notes.txt"})
        touch(results + "/" + name);
    touch(PathIn("site._smi"));
    // Four result files plus site._smi beside the mission make 5. As 11 * 36 + 11 = 407, BB begins
    // with B, so a match by prefix alone would take the other mission's files too.
    EXPECT_EQ(SubmitterMissionRules::DeleteMissionResults(mission, results, 11), 5);
    EXPECT_EQ(QDir(results).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QDir(results + "/site.smis").exists());
    EXPECT_FALSE(QFile::exists(PathIn("site._smi")));

    // Alone in its folder, the folder goes too.
    const QString own = PathIn("Own");
    QDir().mkpath(own);
    touch(own + "/SR0B.htm");
    EXPECT_EQ(SubmitterMissionRules::DeleteMissionResults(mission, own, 11), 1);
    EXPECT_FALSE(QDir(own).exists());
}

TEST_F(SubmitterMissionRulesTest, AliasListsShowTheShownTextAndGiveBackTheWholeEntry)
{
    AliasList list;
    QStringList items;
    // An entry is cut at its first marker, in any letter case; a later marker stays in the shown
    // text, as in a{@Alias}b.
    EXPECT_EQ(list.PopulateAliasList(items, "Arts/Music{@alias}Music|Business|x{@ALIAS}a{@Alias}b", "|"), 3);
    EXPECT_EQ(items, (QStringList{"Music", "Business", "a{@Alias}b"}));
    // Business has no marker and so no map entry; EntryOf then gives back the text it was asked
    // for.
    EXPECT_EQ(list.AliasMap().Count(), 2);
    EXPECT_EQ(list.EntryOf("Music"), "Arts/Music{@alias}Music");
    EXPECT_EQ(list.EntryOf("Business"), "Business");

    // A second list leaves nothing of the first.
    EXPECT_EQ(list.PopulateAliasList(items, "Plain", "|"), 1);
    EXPECT_EQ(items, QStringList{"Plain"});
    EXPECT_EQ(list.AliasMap().Count(), 0);
    EXPECT_EQ(list.EntryOf("Music"), "Music");
}

// The page-analysis mission file: what is saved comes back, files of earlier
// versions load with the defaults that serve them, and names of new missions.
#include "critic/analyzer_areas.h"
#include "critic/analyzer_info.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_mission_file.h"
#include "platform/config_store.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

namespace {

class CriticMissionFileTest : public TempHomeTest {};

// A mission in which the values differ from the defaults that an empty file gives, wherever these
// are checked below: TopXXCount is 10 and not 0, ExcludeChanged 0 and not 1. A key that is lost on
// the way then shows as a difference.
CriticMissionValues CmisFullValues()
{
    CriticMissionValues v;
    v.PageName = QStringLiteral("http://www.mine.test/shop/index.htm");
    v.DomainName = QStringLiteral("www.mine.test");
    v.SearchEngine = QStringLiteral("Demo Engine");
    v.EngineType = 4;
    v.EngineImportance = 2;
    v.EngineGeo = 3;
    v.EngineRegion = QStringLiteral("Europe");
    // The keywords are one text with a line for each. The index counts from 0, so 1 is the second
    // line, and the selected keyword below repeats that line with its quotes.
    v.Keywords = QStringLiteral("blue shoes\r\n\"red boots\"\r\nsandals");
    v.KeywordIndex = 1;
    v.SelectedKeyword = QStringLiteral("\"red boots\"");
    v.PartialMatches = true;
    v.CaseSensitive = true;
    v.TopXXCount = QStringLiteral("10");
    v.CompareToTopXX = 1;
    v.ExcludeChanged = 0;
    v.ScanTopXX = 0;
    v.CompareToEngineStats = 1;
    v.CheckLinkPop = true;
    v.ComparisonPages = {QStringLiteral("http://other.test/a.htm"), QStringLiteral("/home/me/b page.htm"),
                         QStringLiteral("https://third.test/")};
    v.CompareToList = true;
    // These boxes have three states, so 1 and 2 are both used to show that the value is kept as a
    // number and not cut down to yes or no.
    v.HideComparisonStatistics = 1;
    v.HideTopXXStatistics = 2;
    v.SummarizeAnalysis = true;
    v.EditPageName = QStringLiteral("/home/me/site/index.htm");
    v.OptViewPage0 = false;
    v.OptViewPage1 = true;
    // Bits 3 and 8 stand for the boxes left unchecked; the marker says that the mask was made from
    // boxes.
    v.DontAnalyzeAreas = AnalyzerAreas::FromBoxesMarker | 8 | 256;
    v.NoiseWordSize = QStringLiteral("3");
    v.IgnoreNoiseWords = 0;
    v.IgnoreSmallWords = 1;
    v.TemplateTheme = QStringLiteral("7");
    v.ResultsPath = QStringLiteral("/home/me/reports/mine_index.htm");
    v.MissionName = QStringLiteral("www.mine.test_index.cmis");
    v.InfoPageName = QStringLiteral("/tmp/cache/index.htm");
    v.InfoSearchPosition = 7;
    v.InfoActionChoice = 1;
    v.DontAskCaseSensitive = true;
    v.QuotesQuestion = true;
    return v;
}

// Builds the request that goes with the values, because a save takes some of its keys from the
// request and not from the window's values.
CAnalyzerInfo CmisRequestOf(const CriticMissionValues& v)
{
    CAnalyzerInfo request;
    request.AnalyzeRequest = 1;
    request.Page_URLIn = v.PageName;
    request.Page_OriginalLocation = v.PageName;
    // The pages go into the request only when the list option is on, although the values keep them
    // either way.
    if (v.CompareToList)
        request.ComparisonPages.AddFromListbox(v.ComparisonPages);
    return request;
}

} // namespace

TEST_F(CriticMissionFileTest, EveryValueSavedComesBackFromAFreshLoad)
{
    struct Case {
        const char* name;
        std::function<void(CriticMissionValues&)> change;
    };
    // Each case changes a full set of values. The one with defaults sets the theme to "4", the
    // same fallback that Load is given, so that both sides agree. A mask of 0 and a mask with all
    // nine areas left out must stay apart, and grayed boxes must come back as 2.
    const Case cases[] = {
        {"defaults", [](CriticMissionValues& v) { v = CriticMissionValues{}; v.TemplateTheme = "4"; }},
        {"everything set", [](CriticMissionValues&) {}},
        {"no comparison pages, list option off",
         [](CriticMissionValues& v) { v.ComparisonPages.clear(); v.CompareToList = false; }},
        {"pages kept while the list option is off", [](CriticMissionValues& v) { v.CompareToList = false; }},
        {"recommended areas", [](CriticMissionValues& v) { v.DontAnalyzeAreas = 0; }},
        {"every area left out", [](CriticMissionValues& v) { v.DontAnalyzeAreas = AnalyzerAreas::FromBoxesMarker | 511; }},
        {"text with line breaks, quotes and non-ASCII",
         [](CriticMissionValues& v) {
             // Quotes, a semicolon, a dollar sign and an accented letter in a path may neither end
             // the value nor be changed by the file's own format.
             v.PageName = QStringLiteral("/home/me/my \"site\"; $(x)/caf\u00e9.htm");
             v.Keywords = QStringLiteral("caf\u00e9 cr\u00e8me\r\n\"\u4e2d\u6587\"");
             v.SelectedKeyword = QStringLiteral("caf\u00e9 cr\u00e8me");
         }},
        {"grayed boxes", [](CriticMissionValues& v) { v.CompareToEngineStats = 2; v.IgnoreNoiseWords = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticMissionValues saved = CmisFullValues();
        c.change(saved);
        // All cases write to the same file, so a save must replace what the one before left there,
        // such as its comparison pages.
        const QString path = PathIn(QStringLiteral("m.cmis"));
        ASSERT_TRUE(CriticMissionFile::Save(path, saved, CmisRequestOf(saved), QStringLiteral("/usr/bin/ed")));
        CriticMissionValues loaded;
        // The target is not empty, to show that a load overwrites a value that was there before.
        loaded.PageName = QStringLiteral("left from before");
        ASSERT_TRUE(CriticMissionFile::Load(path, loaded, QStringLiteral("4")));
        EXPECT_EQ(loaded, saved);
        EXPECT_EQ(loaded.PageName, saved.PageName);
        EXPECT_EQ(loaded.ComparisonPages, saved.ComparisonPages);
    }
}

TEST_F(CriticMissionFileTest, ASaveWritesEveryKeyWithTheFormsOtherReadersExpect)
{
    CriticMissionValues v = CmisFullValues();
    // Only the number is written for this value, 12, without the blank before it and the word
    // after it. The size of noise words below is treated the other way round: it is saved as typed
    // and cut to its number on loading.
    v.TopXXCount = QStringLiteral(" 12 pages");
    v.NoiseWordSize = QStringLiteral("3 letters");
    ConfigStore store;
    CriticMissionFile::Write(store, v, CmisRequestOf(v), QStringLiteral("/usr/bin/ed"));
    // The total covers every key written, so a key added to or dropped from Write changes this
    // number.
    EXPECT_EQ(store.Count(), 56);
    // The store holds values of several types; TextOf brings them to one text form, so that
    // numbers and yes-or-no values can be compared alike.
    auto text = [&](const char* key) { return CriticMissionFile::TextOf(store.Get(QLatin1StringView(key))); };
    EXPECT_EQ(text("TopXXCount"), "12");
    EXPECT_EQ(text("InfoCompareToPages"), "12");
    EXPECT_EQ(text("NoiseWordSize"), "3 letters"); // as typed; a load reads its leading number
    EXPECT_EQ(text("ComparePage"), "http://other.test/a.htm");
    EXPECT_EQ(text("ComparisonPages"), "http://other.test/a.htm\r\n/home/me/b page.htm\r\nhttps://third.test/");
    // The first comparison page is an address, so it fills the URL key and leaves the path key
    // empty.
    EXPECT_EQ(text("InfoCompareURL"), "http://other.test/a.htm");
    EXPECT_EQ(text("InfoComparePathName"), "");
    EXPECT_EQ(text("InfoAnalyzeChoice2"), "True");
    // One value is saved under two names: CompareToEngineStats 1 also gives "Yes" here, and
    // ExcludeChanged 0 gives "False" in InfoAnalyzeChoice4 below. A load falls back on these names
    // when the main key is absent.
    EXPECT_EQ(text("DisplaySearchScores"), "Yes");
    EXPECT_EQ(text("InfoAnalyzeChoice4"), "False");
    EXPECT_EQ(text("QuotesQuestion"), "True");
    EXPECT_EQ(text("OptViewPage1"), "True");
    EXPECT_EQ(text("InfoAnalyzeAction"), "0");
    EXPECT_EQ(text("EditorPath"), "/usr/bin/ed");
    // The marker is 1073741824, and 8 + 256 = 264 is added to it.
    EXPECT_EQ(text("DontAnalyzeAreas"), "1073742088");

    v.ComparisonPages.clear();
    ConfigStore empty;
    CriticMissionFile::Write(empty, v, CAnalyzerInfo{}, {});
    // Without pages the keys are still written, with empty texts, so a reader finds them present.
    EXPECT_TRUE(empty.Exists(QStringLiteral("ComparePage")));
    EXPECT_EQ(empty.Get(QStringLiteral("ComparePage")).toString(), "");
    EXPECT_EQ(empty.Get(QStringLiteral("ComparisonPages")).toString(), "");
    // The request passed here has no comparison pages, and the choice turns to False even though
    // the list option is still on in the values.
    EXPECT_EQ(empty.Get(QStringLiteral("InfoAnalyzeChoice2")).toString(), "False");
    EXPECT_EQ(CriticMissionFile::Read(empty, "4").NoiseWordSize, "3");
}

TEST_F(CriticMissionFileTest, FilesOfEarlierVersionsLoadWithTheDefaultsThatServeThem)
{
    struct Case {
        const char* name;
        QList<QPair<QString, QVariant>> keys;
        // Each case checks only the values that its keys decide; what the others get is covered by
        // the empty file.
        std::function<void(const CriticMissionValues&)> check;
    };
    const Case cases[] = {
        {"an empty file", {},
         [](const CriticMissionValues& v) {
             // A missing key is not simply 0 or off: excluding changed pages, scanning and
             // ignoring noise words are on by default, and the theme is the one passed to Load.
             EXPECT_EQ(v.TopXXCount, "0");
             EXPECT_EQ(v.CompareToTopXX, 0);
             EXPECT_EQ(v.ExcludeChanged, 1);
             EXPECT_EQ(v.ScanTopXX, 1);
             EXPECT_EQ(v.CompareToEngineStats, 0);
             EXPECT_EQ(v.IgnoreNoiseWords, 1);
             EXPECT_EQ(v.NoiseWordSize, "2");
             EXPECT_EQ(v.EngineGeo, 1);
             EXPECT_EQ(v.TemplateTheme, "4");
             EXPECT_TRUE(v.ComparisonPages.isEmpty());
             EXPECT_FALSE(v.CompareToList);
         }},
        {"only ComparePage", {{"ComparePage", "http://old.test/"}},
         [](const CriticMissionValues& v) {
             // The single page becomes a list of one, and the list option is turned on, or the
             // page would be loaded but not compared.
             EXPECT_EQ(v.ComparisonPages, QStringList{"http://old.test/"});
             EXPECT_TRUE(v.CompareToList);
         }},
        {"pages without CompareToList", {{"ComparisonPages", "a.htm\r\n\r\n  b.htm \r\n"}},
         [](const CriticMissionValues& v) {
             // Entries lose the blanks around them and empty lines are dropped, so three lines
             // give two pages.
             EXPECT_EQ(v.ComparisonPages, (QStringList{"a.htm", "b.htm"}));
             EXPECT_TRUE(v.CompareToList);
         }},
        {"pages with CompareToList No", {{"ComparisonPages", "a.htm"}, {"CompareToList", "No"}},
         [](const CriticMissionValues& v) {
             // A CompareToList that is present decides, also against the pages: they are kept but
             // not used.
             EXPECT_EQ(v.ComparisonPages, QStringList{"a.htm"});
             EXPECT_FALSE(v.CompareToList);
         }},
        {"comma-separated keywords", {{"Keywords", "one, two words, three"}},
         [](const CriticMissionValues& v) { EXPECT_EQ(v.Keywords, "one\r\ntwo words\r\nthree"); }},
        {"DisplaySearchScores instead of CompareToEngineStats", {{"DisplaySearchScores", "Yes"}},
         [](const CriticMissionValues& v) { EXPECT_EQ(v.CompareToEngineStats, 1); }},
        {"InfoAnalyzeChoice4 False instead of ExcludeChanged", {{"InfoAnalyzeChoice4", "False"}},
         [](const CriticMissionValues& v) { EXPECT_EQ(v.ExcludeChanged, 0); }},
        {"InfoCompareToPages instead of TopXXCount", {{"InfoCompareToPages", "20"}},
         [](const CriticMissionValues& v) {
             // The older key gives the count, and since it is above zero the comparison with the
             // top pages is turned on as well.
             EXPECT_EQ(v.TopXXCount, "20");
             EXPECT_EQ(v.CompareToTopXX, 1);
         }},
        {"values kept as texts", {{"DontAskCaseSensitive", "True"}, {"IgnoreSmallWords", "1"},
                                   {"OptViewPage0", "True"}, {"NoiseWordSize", " 4x"}, {"KeywordIndex", "2"}},
         [](const CriticMissionValues& v) {
             // Numbers and yes-or-no values may be stored as texts and are still read by their
             // meaning; " 4x" gives its leading number 4.
             EXPECT_TRUE(v.DontAskCaseSensitive);
             EXPECT_EQ(v.IgnoreSmallWords, 1);
             EXPECT_TRUE(v.OptViewPage0);
             EXPECT_EQ(v.NoiseWordSize, "4");
             EXPECT_EQ(v.KeywordIndex, 2);
         }},
        {"Yes and True are exact texts", {{"CheckLinkPop", "yes"}, {"OptViewPage1", "true "}},
         [](const CriticMissionValues& v) {
             // "yes" in lower case and "true " with a trailing blank count as off, not as errors.
             EXPECT_FALSE(v.CheckLinkPop);
             EXPECT_FALSE(v.OptViewPage1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store holds only the keys of this case and goes through a real file, so the types
        // are those that reading back gives.
        ConfigStore store;
        for (const auto& [key, value] : c.keys)
            store.Set(key, value);
        const QString path = PathIn(QStringLiteral("old.cmis"));
        ASSERT_TRUE(store.Save(path));
        CriticMissionValues v;
        ASSERT_TRUE(CriticMissionFile::Load(path, v, QStringLiteral("4")));
        c.check(v);
    }
}

TEST_F(CriticMissionFileTest, AFileThatCannotBeLoadedOrWrittenChangesNothing)
{
    CriticMissionValues v = CmisFullValues();
    const CriticMissionValues before = v;
    // A missing file, a file that is no store and a folder all have to fail in the same way, with
    // a false result.
    EXPECT_FALSE(CriticMissionFile::Load(PathIn(QStringLiteral("missing.cmis")), v, "4"));
    EXPECT_FALSE(CriticMissionFile::Load(WriteFile(QStringLiteral("junk.cmis"), "not a store\n"), v, "4"));
    EXPECT_FALSE(CriticMissionFile::Load(Home(), v, "4"));
    // The values are compared after all three attempts, so a load may not change them before it
    // knows that the file is good.
    EXPECT_EQ(v, before);

    // A folder that is a file: the save fails whoever runs it.
    const QString notAFolder = WriteFile(QStringLiteral("plain"), "x");
    EXPECT_FALSE(CriticMissionFile::Save(notAFolder + QStringLiteral("/m.cmis"), v, CAnalyzerInfo{}, {}));
    // The failed save must also leave the file that stands in the folder's place as it was.
    EXPECT_EQ(ReadFile(notAFolder), "x");
}

TEST(CriticMissionNamesTest, NewMissionsAreNamedAfterDomainAndPageAndAlwaysEndInCmis)
{
    EXPECT_EQ(CriticMissionFile::SuggestedFileName("www.mine.test", "http://www.mine.test/shop/index.htm"),
              "minetest_index.cmis");
    EXPECT_EQ(CriticMissionFile::SuggestedFileName("mine.test", "/home/me/page.html"), "minetest_page.cmis");
    // Only the part after the last dot of the file's name is replaced, so "a.b.c" becomes
    // "a.b.cmis" and the dot in "my.folder" is left alone. An extension in capitals is kept as it
    // is.
    const QPair<QString, QString> paths[] = {
        {"/home/me/my.folder/mission.txt", "/home/me/my.folder/mission.cmis"},
        {"/home/me/my.folder/mission", "/home/me/my.folder/mission.cmis"},
        {"/home/me/a.b.c", "/home/me/a.b.cmis"},
        {"/home/me/m.CMIS", "/home/me/m.CMIS"},
        {"/home/me/cmis-files/m", "/home/me/cmis-files/m"},
    };
    for (const auto& [chosen, saved] : paths)
        EXPECT_EQ(CriticMissionFile::WithMissionExtension(chosen), saved) << chosen.toStdString();
}

TEST(AnalyzerAreasTest, TheMaskMarksUncheckedBoxesAndIsNeverZero)
{
    AnalyzerAreas::Boxes all;
    all.fill(true);
    // With every box checked no area is left out, but the marker bit remains. This keeps the mask
    // apart from 0, which stands for the engine's default.
    EXPECT_EQ(AnalyzerAreas::ExcludedAreasMask(all), 1073741824);
    AnalyzerAreas::Boxes noTitle = all;
    noTitle[3] = false;
    // Box 3 is bit 3, so 1073741824 + 8 = 1073741832.
    EXPECT_EQ(AnalyzerAreas::ExcludedAreasMask(noTitle), 1073741832);
    AnalyzerAreas::Boxes none{};
    // Nine boxes without a tick set bits 0 to 8, which is 511.
    EXPECT_EQ(AnalyzerAreas::ExcludedAreasMask(none), 0x40000000 | 511);

    EXPECT_EQ(AnalyzerAreas::BoxesOfMask(1073741832, 0), noTitle);
    // With a mask of 0 the second argument is used: 256 and 1 uncheck boxes 8 and 0.
    EXPECT_EQ(AnalyzerAreas::BoxesOfMask(0, 256 | 1)[0], false); // 0: the engine's default mask
    EXPECT_EQ(AnalyzerAreas::BoxesOfMask(0, 256 | 1)[8], false);
    // If the engine's default is 0 too, nothing is left out and every box is checked.
    EXPECT_EQ(AnalyzerAreas::BoxesOfMask(0, 0), all);
    // 0x55 has bits 0, 2, 4 and 6 set; going to boxes and back has to return the same mask, marker
    // included.
    EXPECT_EQ(AnalyzerAreas::ExcludedAreasMask(AnalyzerAreas::BoxesOfMask(0x40000000 | 0x55, 0)), 0x40000000 | 0x55);
}

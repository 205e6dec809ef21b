// The noise-word editor's list: sorted words, the engine's defaults, and
// whether the list the user leaves is the default one.
#include "critic/critic_mission_file.h"
#include "critic/noise_word_list.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Edits a noise-word list through a callback that plays the user, then checks the list and the
// custom flag handed back. Both go in and out of EditNoiseWordsList: the flag going in picks the
// caller's list or the defaults, and coming out it tells whether the words left differ from the
// defaults. The other tests work on the list object itself and on the stores, where a user's own
// list goes before the engine's defaults.
struct NoiseEditCase {
    const char* name;
    QString defaults;
    bool custom;
    QString callerList;
    std::function<void(NoiseWordList&)> edit;
    QString expectedList;
    bool expectedCustom;
};

} // namespace

TEST(NoiseWordListTest, TheListLeftIsTheDefaultWhenItHoldsTheSameWordsAsOften)
{
    const auto none = [](NoiseWordList&) {};
    // With the flag false the caller's list is not read, so "ignored" vanishes. Defaults split at
    // commas and line breaks, a caller's list at line breaks alone: "x, y" stays one word. The
    // comparison ignores case but counts words: "the, THE" has as many words as "the, a" and is
    // still custom.
    const NoiseEditCase cases[] = {
        {"no defaults", "", false, "ignored", none, "", false},
        {"three defaults, sorted and trimmed", "the,a, And", false, "", none, "a\r\nAnd\r\nthe", false},
        {"defaults ending in a comma", "the,a,", false, "", none, "a\r\nthe", false},
        {"defaults with CR LF and blanks", " of \r\nto,,in", false, "", none, "in\r\nof\r\nto", false},
        {"the caller's list equal to the defaults", "the,a", true, "the\r\na", none, "a\r\nthe", false},
        {"the caller's list, other case and order", "the,a", true, "A\r\nTHE", none, "A\r\nTHE", false},
        {"the first default twice", "the,a", true, "the\r\nTHE", none, "the\r\nTHE", true},
        {"a second word deleted and added back", "the,a", false, "",
         [](NoiseWordList& l) { ASSERT_TRUE(l.DeleteLastSelected({1})); l.Add("the"); }, "a\r\nthe", false},
        {"a word deleted", "the,a", false, "", [](NoiseWordList& l) { l.DeleteLastSelected({0}); }, "the", true},
        {"a word added twice", "the", false, "", [](NoiseWordList& l) { l.Add("the"); }, "the\r\nthe", true},
        {"a word with a comma from the caller", "a", true, "x, y\r\n\r\n", none, "x, y", true},
        {"restored after edits", "b,a", true, "zz",
         [](NoiseWordList& l) { l.LoadDefaults("b,a"); }, "a\r\nb", false},
    };
    for (const NoiseEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool custom = c.custom;
        QString list = c.callerList;
        NoiseWordList::EditNoiseWordsList(c.defaults, custom, list, c.edit);
        EXPECT_EQ(list, c.expectedList);
        EXPECT_EQ(custom, c.expectedCustom);
    }
}

TEST(NoiseWordListTest, DeleteTakesOneSelectedWordNearestTheEndAndAddKeepsTheOrder)
{
    NoiseWordList list;
    list.LoadNoiseList("delta\r\nalpha\r\ncharlie\r\nbravo");
    EXPECT_FALSE(list.DeleteLastSelected({}));
    // The highest index counts, whatever the order given: 3 is "delta" in the sorted list, while 0
    // and 1 stay.
    EXPECT_TRUE(list.DeleteLastSelected({0, 3, 1}));
    EXPECT_EQ(list.Entries(), (QStringList{"alpha", "bravo", "charlie"}));
    list.Add("");
    // Add keeps the blanks, which sort this word first; an empty word is dropped, and "ALPHA" goes
    // behind its equal "alpha".
    list.Add(" Beta ");
    list.Add("ALPHA");
    EXPECT_EQ(list.Entries(), (QStringList{" Beta ", "alpha", "ALPHA", "bravo", "charlie"}));
}

class NoiseWordStoreTest : public TempHomeTest {};

TEST_F(NoiseWordStoreTest, AMissionUsesTheUsersOwnListAndASaveWithDefaultsRemovesIt)
{
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey("Demo Engine") + "NoiseWords", "the,a");
    ConfigStore user;
    const QString userFile = PathIn("scuser40.cfg");
    user.Load(userFile);
    bool custom = true;
    EXPECT_EQ(CriticMissionFile::NoiseWordsInUse(user, "Demo Engine", custom), "the,a");
    EXPECT_FALSE(custom);

    CriticMissionFile::KeepNoiseWords(user, true, "mine\r\nours");
    EXPECT_EQ(CriticMissionFile::NoiseWordsInUse(user, "Demo Engine", custom), "mine\r\nours");
    EXPECT_TRUE(custom);
    ASSERT_TRUE(user.Save());

    // No Save follows, so the removal must reach the disk within this call for the reread store to
    // miss the entry.
    CriticMissionFile::KeepNoiseWords(user, false, "the\r\na");
    ConfigStore reread;
    reread.Load(userFile);
    EXPECT_FALSE(reread.Exists("NoiseWords"));
    GlobalModule::CriticKBSubConfig().Clear();
}

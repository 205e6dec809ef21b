// The analytics report connections of the mission window: the list and its
// New, Edit and Remove buttons over a list box of their own, with the
// connection store and editor of the analytics subsystem standing in.
#include "reporter/tallyhawk_connections.h"

#include "tests/support/qstring_printer.h"
#include "tests/support/recording_analytics_export.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// cmbTallyhawkProfile: entries with their numbers, the selection and the text.
class ProfileBox : public ITallyhawkProfileBox {
public:
    // Entries and Numbers run in parallel: the number at an index belongs to the name at that
    // index, so both are changed together.
    QStringList Entries;
    QList<qint32> Numbers;
    // -1 stands for no selection, at the start and after ClearEntries.
    int Selected = -1;
    // Set by SelectEntry, or directly by a test to imitate typed text that need not match an
    // entry. ClearEntries leaves it alone.
    QString BoxText;

    void ClearEntries() override
    {
        Entries.clear();
        Numbers.clear();
        Selected = -1;
    }
    void AddEntry(const QString& name, qint32 number) override
    {
        Entries << name;
        Numbers << number;
    }
    void SelectEntry(int index) override
    {
        Selected = index;
        // value() gives an empty string for an index outside the list, so selecting -1 empties the
        // text instead of failing.
        BoxText = Entries.value(index);
    }
    QString Text() const override { return BoxText; }
};


} // namespace

// The functions under test are handed only the box; the stored connections and the editor are
// reached through the analytics side, where m_analytics stands in. Tests set Stored and queue the
// editor's or the prompt's answer, call a function, then compare Stored with what the box shows.
class TallyhawkConnectionsTest : public ScriptedDialogsTest {
protected:
    RecordingAnalyticsExport m_analytics;
    ProfileBox m_box;
};

TEST_F(TallyhawkConnectionsTest, TheListHoldsTheStoredConnectionsAndSelectsTheLastOfTheName)
{
    struct Case {
        const char* name;
        QStringList stored;
        const char* select;
        QStringList entries;
        int selected;
    };
    // Names are compared with letter case, so "blog" does not find "Blog" and falls back to index
    // 0. With "Shop" at 0 and 2, the later one wins.
    const QList<Case> cases = {
        {"nothing stored: one empty entry", {}, "", {QString()}, 0},
        {"a name in the list", {"Shop", "Blog", "News"}, "Blog", {"Shop", "Blog", "News"}, 1},
        {"a name that matches none: the top", {"Shop", "Blog"}, "blog", {"Shop", "Blog"}, 0},
        {"a name held twice: the last", {"Shop", "Blog", "Shop"}, "Shop", {"Shop", "Blog", "Shop"}, 2},
        {"an empty name selects an entry with an empty name", {"Shop", ""}, "", {"Shop", ""}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_analytics.Stored = c.stored;
        // The same box serves every case, so entries left from the case before would show up here
        // if the list were not cleared first.
        TallyhawkConnections::ListTallyhawkConnection(m_box, QString::fromLatin1(c.select));
        EXPECT_EQ(m_box.Entries, c.entries);
        QList<qint32> numbers;
        // Numbers count from 1 while the selection counts from 0: three entries are numbered 1, 2,
        // 3, and the last is selected as 2.
        for (qint32 i = 1; i <= c.entries.size(); ++i)
            numbers << i;
        EXPECT_EQ(m_box.Numbers, numbers);
        EXPECT_EQ(m_box.Selected, c.selected);
        // Filling the list stores nothing, not even the empty record.
        EXPECT_EQ(m_analytics.Stored, c.stored);
    }
}

TEST_F(TallyhawkConnectionsTest, NewAndEditGoThroughTheEditorAndSelectWhatItSaved)
{
    struct Case {
        const char* name;
        bool edit;        // Edit of the box's text, else New
        const char* text; // the box's text before the click
        std::optional<QString> saved; // Save under this name; none: Cancel
        QStringList stored;
        const char* opened; // EditConnectionName at the showing
        int selected;
    };
    // Saving an edit moves the connection to the end: Shop, Blog, Tech becomes Shop, Tech, Blog,
    // with index 2 selected. A cancelled New goes to index 0 even though the box said "Blog",
    // whereas a cancelled Edit returns to its own name.
    const QList<Case> cases = {
        {"New saved: at the end", false, "Shop", QStringLiteral("News"), {"Shop", "Blog", "Tech", "News"}, "", 3},
        {"New cancelled: the top", false, "Blog", std::nullopt, {"Shop", "Blog", "Tech"}, "", 0},
        {"Edit of the second of three: it becomes the third", true, "Blog", QStringLiteral("Blog"),
         {"Shop", "Tech", "Blog"}, "Blog", 2},
        {"Edit renaming it", true, "Blog", QStringLiteral("Diary"), {"Shop", "Tech", "Diary"}, "Blog", 2},
        {"Edit cancelled: the old name again", true, "Tech", std::nullopt, {"Shop", "Blog", "Tech"}, "Tech", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_analytics.Stored = {"Shop", "Blog", "Tech"};
        m_analytics.EditorOpenedWith.clear();
        m_box.BoxText = QString::fromLatin1(c.text);
        // The editor's outcome is queued before the click, since the click returns only after the
        // editor is done.
        if (c.saved)
            m_analytics.QueueSave(*c.saved);
        else
            m_analytics.QueueCancel();
        if (c.edit)
            TallyhawkConnections::cmdServerEdit_Click(m_box);
        else
            TallyhawkConnections::cmdServerNew_Click(m_box);
        // One element means the editor was shown exactly once. For New the name is empty although
        // the box holds text.
        EXPECT_EQ(m_analytics.EditorOpenedWith, QStringList{QString::fromLatin1(c.opened)});
        EXPECT_EQ(m_analytics.Stored, c.stored);
        EXPECT_EQ(m_box.Entries, c.stored);
        EXPECT_EQ(m_box.Selected, c.selected);
        // The name travels to the editor through this field of a form reached globally, so it must
        // be empty again after a save and after a cancel, or it would linger there.
        EXPECT_EQ(AnalyticsExport::frmKVDKeyword()->EditConnectionName, QString());
    }
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(TallyhawkConnectionsTest, RemoveAsksAndTakesTheFirstConnectionOfExactlyThatName)
{
    struct Case {
        const char* name;
        const char* text;
        PromptAnswer answer;
        QStringList stored;
    };
    // The name must match to the letter: "shop" and "Shop " with its trailing blank remove
    // nothing, yet the question is still asked. For "Shop" the entry at index 0 goes and the one
    // at index 2 stays.
    const QList<Case> cases = {
        {"Yes: the first of two of the name", "Shop", PromptAnswer::Yes, {"Blog", "Shop"}},
        {"No: nothing", "Shop", PromptAnswer::No, {"Shop", "Blog", "Shop"}},
        {"another letter case matches nothing", "shop", PromptAnswer::Yes, {"Shop", "Blog", "Shop"}},
        {"a typed name matches nothing", "Shop ", PromptAnswer::Yes, {"Shop", "Blog", "Shop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's question, so that the count of 1 and at(0) speak of this case
        // alone.
        Prompts().Clear();
        m_analytics.Stored = {"Shop", "Blog", "Shop"};
        // "Blog" puts the selection at index 1, so a list left alone (1) can be told from a
        // refilled one (0). The text is overwritten only afterwards, because selecting an entry
        // sets it.
        TallyhawkConnections::ListTallyhawkConnection(m_box, QStringLiteral("Blog"));
        m_box.BoxText = QString::fromLatin1(c.text);
        Prompts().QueueAnswer(c.answer);
        TallyhawkConnections::cmdServerRemove_Click(m_box);
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        const ScriptedPrompt::Question& q = Prompts().Questions().at(0);
        EXPECT_EQ(q.text, QStringLiteral("Are you sure you want to remove '%1' Tallyhawk profile connection?")
                              .arg(QString::fromLatin1(c.text)));
        EXPECT_EQ(q.title, QStringLiteral("Delete Connection?"));
        EXPECT_EQ(q.buttons, PromptButtons::YesNo);
        EXPECT_EQ(q.icon, PromptIcon::None);
        EXPECT_EQ(m_analytics.Stored, c.stored);
        // Yes refills the list with its top entry selected; No leaves it.
        EXPECT_EQ(m_box.Entries, m_analytics.Stored);
        // Yes ends at 0 even when no name matched, so the refill does not depend on a removal.
        EXPECT_EQ(m_box.Selected, c.answer == PromptAnswer::Yes ? 0 : 1);
    }
}

TEST_F(TallyhawkConnectionsTest, EditAndRemoveRefuseABlankSelection)
{
    m_analytics.Stored = {};
    TallyhawkConnections::ListTallyhawkConnection(m_box, QString());
    // Three blanks, not an empty string: text made only of spaces has to be refused too.
    m_box.BoxText = QStringLiteral("   ");
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    TallyhawkConnections::cmdServerEdit_Click(m_box);
    TallyhawkConnections::cmdServerRemove_Click(m_box);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Prompts().Questions().at(i).text, QStringLiteral("Please select a valid Tallyhawk Report Connection."));
        EXPECT_EQ(Prompts().Questions().at(i).icon, PromptIcon::Information);
    }
    // The title is the only difference between the two refusals. This one has no question mark,
    // unlike the title of the removal's confirmation.
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Edit Connection"));
    EXPECT_EQ(Prompts().Questions().at(1).title, QStringLiteral("Delete Connection"));
    EXPECT_TRUE(m_analytics.EditorOpenedWith.isEmpty());
    EXPECT_TRUE(m_analytics.Stored.isEmpty());
}

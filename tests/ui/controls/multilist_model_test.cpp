/*
 * Runs the list's model without a window: a sink that writes down events stands in for the view,
 * and a measurer of fixed character width stands in for real fonts. A test fills the model through
 * short helpers, empties the log, acts, and compares the model's state with the exact text of the
 * logged events, so a missing, extra or reordered event fails it. The sink also hands text back to
 * the model through two replaceable functions, which lets a test change the sort key or the drawn
 * text, or call into the model in the middle of a search. The type-ahead tests at the end replace
 * the shared clock with a manual one, so that pauses between keys are exact numbers.
 */
#include "ui/controls/multilist_model.h"

#include "platform/app_error.h"
#include "platform/clock.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/text_measurer.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Writes down every event of the model, and with views also what it asks of the view.
class EventLog : public MultiListModelSink {
public:
    // Off by default, so that expected strings hold only the events meant for a host. Tests of
    // layout and repainting turn it on after filling the list.
    bool views = false;
    QStringList lines;
    // Counts calls even while no function is set, so the cost of a search can be measured on plain
    // cell texts.
    int compareCalls = 0;
    // While empty, the key stays as the model passed it in; a function may replace it, or call
    // back into the model.
    std::function<void(const QStringList&, QString&)> compare;
    std::function<void(qint32, qint32, QString&, QString&)> format;

    void GetCompareString(const QStringList& data, QString& compareString) override
    {
        ++compareCalls;
        if (compare)
            compare(data, compareString);
    }
    void FormatData(qint32 index, qint32 column, QString& data, QString& tip) override
    {
        if (format)
            format(index, column, data, tip);
    }
    void Click() override { lines << "Click"; }
    void BeforeSelectionChange() override { lines << "BeforeSelectionChange"; }
    void ItemAdded(qint32 index) override { lines << QString("ItemAdded %1").arg(index); }
    void ItemRemoved() override { lines << "ItemRemoved"; }
    void Checked(qint32 index) override { lines << QString("Checked %1").arg(index); }
    void Beep() override { lines << "Beep"; }
    void LayOut() override { View("LayOut"); }
    void Refresh() override { View("Refresh"); }
    void RepaintRow(qint32 index) override { View(QString("Row %1").arg(index)); }
    void HideHighlight() override { View("Hide"); }
    void ShowHighlight() override { View("Show"); }

    // Returns the lines so far and empties the log, so a check sees only what happened since the
    // last call. Tests also call it for the emptying alone, just before the action they look at.
    QString Take()
    {
        const QString all = lines.join(", ");
        lines.clear();
        return all;
    }

private:
    // Shares the one list with the host events, so the order between a repaint and an event can be
    // checked as well.
    void View(const QString& line)
    {
        if (views)
            lines << line;
    }
};

class MultiListModelTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        model.SetSink(&log);
        model.SetMeasurer(&measurer, QFont());
        model.SetRowHeight(15);
    }

    // Drops the events at the end because AddColumn empties the list and logs ItemRemoved even
    // when there was nothing in it.
    void Columns(int count)
    {
        for (int c = 1; c <= count; ++c)
            model.AddColumn(QString("Column %1").arg(c));
        log.Take();
    }
    // Adds rows with only a first cell. They land in sorted order, so the indexes a test uses
    // count sorted places, not places in this argument. A duplicate would be refused unnoticed,
    // since the result is not looked at.
    void Fill(const QStringList& firstCells)
    {
        for (const QString& cell : firstCells)
            model.AddItem({cell});
        log.Take();
    }
    // Rows and columns count from 1, so the loop includes Count() itself. The join uses a space,
    // so the first cells should hold none.
    QString Order() const
    {
        QStringList cells;
        for (qint32 i = 1; i <= model.Count(); ++i)
            cells << model.Item(i, 1);
        return cells.join(' ');
    }

    // The measurer and the log stand before the model because it is given pointers to both:
    // members are destroyed in reverse order, so the model goes first.
    FixedWidthMeasurer measurer{7, 13};
    EventLog log;
    MultiListModel model;
};

// One sort direction, a series of adds, and the list and answers they must lead to.
struct OrderCase {
    const char* name;
    bool descending;
    // Each add: the text, then "@n" for a fixed position.
    QStringList adds;
    const char* order;
    const char* results; // one letter per add: T inserted, F refused
};

TEST_F(MultiListModelTest, ItemsStandInTheOrderOfTheirKeys)
{
    // Keys compare by character code with letters taken as capitals: "10" comes before "9" (49
    // before 57), and "AB" before "A_B" because B is 66 and the underscore 95; a small b, 98,
    // would turn that round. In a descending list "<b>" sinks to the end, as "<" (60) is below the
    // letters, while "<All>", added first, keeps the top.
    const OrderCase cases[] = {
        {"ascending", false, {"b", "a", "c"}, "a b c", "TTT"},
        {"descending", true, {"b", "a", "c"}, "c b a", "TTT"},
        {"character codes", false, {"10", "9", "Zebra", "AB", "A_B"}, "10 9 AB A_B Zebra", "TTTTT"},
        {"character codes descending", true, {"10", "9", "Zebra"}, "Zebra 9 10", "TTT"},
        {"case is ignored", false, {"Apple", "apple", "APPLE"}, "Apple", "TFF"},
        {"bracketed first entry stays on top", true, {"<All>", "zzz", "aaa", "<b>"}, "<All> zzz aaa <b>", "TTTT"},
        {"fixed position", false, {"b", "a", "zzz@1"}, "zzz a b", "TTT"},
        {"fixed position past the end goes last", false, {"b", "a", "0@9"}, "a b 0", "TTT"},
        {"a duplicate is refused even with a position", false, {"b", "a", "B@1"}, "a b", "TTF"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the last case's rows along with its column. The direction is then set while
        // the list is empty, so no row stands in the old order.
        model.ClearColumns();
        Columns(1);
        model.SetSortDescending(c.descending);
        QString results;
        for (const QString& add : c.adds) {
            const QStringList parts = add.split('@');
            // Position 0 means the sorted place. "zzz@1" splits into "zzz" and 1 and goes first,
            // although it would sort last.
            const qint32 position = parts.size() > 1 ? parts[1].toInt() : 0;
            results += model.AddItem(false, position, {parts[0]}) ? 'T' : 'F';
        }
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(results, c.results);
    }
}

// A refused add still reports: ItemAdded, NewIndex and FoundIndex give the index of the item
// already there. A host must therefore go by the return value to know whether a row was inserted.
TEST_F(MultiListModelTest, ADuplicateNamesTheItemItMatchesAndMayMarkIt)
{
    Columns(1);
    Fill({"a", "b", "c"});
    log.Take();

    EXPECT_FALSE(model.AddItem(false, 0, {"B"}));
    EXPECT_EQ(model.NewIndex(), 2);
    EXPECT_EQ(model.FoundIndex(), 2);
    EXPECT_EQ(log.Take(), "ItemAdded 2");
    EXPECT_FALSE(model.Selected(2));

    // The mark is set without check boxes too, and the current item stays.
    model.SetCurrentIndex(1);
    log.Take();
    // The first argument asks for a mark. On a duplicate it marks the matching item, here "b" at
    // 2, and sends no Checked event.
    EXPECT_FALSE(model.AddItem(true, 0, {"b"}));
    EXPECT_TRUE(model.Selected(2));
    EXPECT_EQ(model.CurrentIndex(), 1);
    EXPECT_EQ(log.Take(), "ItemAdded 2");
    // The search ignores case and answers with an index from 1, or 0 when nothing matches.
    EXPECT_EQ(model.FindItem("C"), 3);
    EXPECT_EQ(model.FindItem("d"), 0);
}

// The current item is followed, not its index: a row put in at 1 moves "b" from 2 to 3 and
// CurrentIndex goes along. No Click comes, as the same item is still current.
TEST_F(MultiListModelTest, AnInsertAboveTheCurrentItemKeepsItCurrentWithoutAClick)
{
    Columns(1);
    Fill({"a", "b", "c"});
    model.SetCurrentIndex(2);
    log.Take();

    EXPECT_TRUE(model.AddItem(false, 1, {"zzz"}));
    EXPECT_EQ(model.CurrentIndex(), 3);
    EXPECT_EQ(model.Item(3, 1), "b");
    EXPECT_EQ(model.NewIndex(), 1);
    EXPECT_EQ(log.Take(), "ItemAdded 1");
}

TEST_F(MultiListModelTest, AddItemTakesUpToOneValuePerColumn)
{
    // No columns: no value adds nothing and says nothing; any value is too many.
    EXPECT_FALSE(model.AddItem(false, 0, {}));
    EXPECT_EQ(log.Take(), "");
    try {
        model.AddItem(false, 0, {"x"});
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 450);
    }

    Columns(3);
    EXPECT_TRUE(model.AddItem(false, 0, {"x", 7}));
    EXPECT_EQ(model.Item(1, 2), "7");
    EXPECT_EQ(model.Item(1, 3), "");
    try {
        // Four values for three columns. The error comes before anything changes: the count stays
        // 1 and the log holds only the earlier add.
        model.AddItem(false, 0, {"y", 1, 2, 3});
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), 450);
    }
    EXPECT_EQ(model.Count(), 1);
    EXPECT_EQ(log.Take(), "ItemAdded 1");

    // With columns present, a call without values does add a row, where the same call did nothing
    // before there were columns.
    EXPECT_TRUE(model.AddItem(false, 0, {}));
    EXPECT_EQ(model.Item(1, 1), "");
    EXPECT_EQ(model.Count(), 2);
}

// Colours and the check box are fixed at the moment an item is added. Later changes of the
// defaults do not reach back, so "a" stays without a box after check boxes are turned on.
TEST_F(MultiListModelTest, NewItemsTakeTheDefaultColoursAndTheCheckBoxSetting)
{
    Columns(1);
    model.SetDefaultItemColors(0x112233, 0x445566);
    Fill({"a"});
    model.SetItemForeColor(1, 0xFF);
    model.SetItemBackColor(1, 0xFF00);
    model.SetCheckBoxes(true);
    Fill({"b"});
    EXPECT_EQ(model.ItemForeColor(2), 0x112233);
    EXPECT_EQ(model.ItemBackColor(2), 0x445566);
    EXPECT_EQ(model.ItemForeColor(1), 0xFF);
    EXPECT_FALSE(model.CheckboxVisible(1));
    EXPECT_TRUE(model.CheckboxVisible(2));
    // Column 0 is the strip left of the first column. With boxes it is the row height plus 8, here
    // 15 + 8 = 23; without them it shrinks to 4.
    EXPECT_EQ(model.ColumnAt(0).width, 23.0);
    model.SetCheckBoxes(false);
    EXPECT_EQ(model.ColumnAt(0).width, 4.0);
}

// The state before a removal, and the index, text and events expected after it.
struct RemoveCase {
    const char* name;
    qint32 current;
    qint32 remove;
    qint32 currentAfter;
    const char* currentItemAfter;
    const char* events;
};

TEST_F(MultiListModelTest, RemoveItemFollowsTheCurrentItem)
{
    // Removing the current item makes the one above it current, so 3 becomes 2, and 1 becomes 0,
    // which means none. Click is sent before ItemRemoved and only when the current item itself
    // goes: a removal above it turns 3 into 2 without a Click, as "c" stays current. An index
    // outside 1 to 4 changes nothing and sends nothing.
    const RemoveCase cases[] = {
        {"the current item", 3, 3, 2, "b", "Click, ItemRemoved"},
        {"the first and current item", 1, 1, 0, "", "Click, ItemRemoved"},
        {"above the current item", 3, 1, 2, "c", "ItemRemoved"},
        {"below the current item", 2, 4, 2, "b", "ItemRemoved"},
        {"index 0", 2, 0, 2, "b", ""},
        {"past the end", 2, 5, 2, "b", ""},
    };
    Columns(1);
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.Clear();
        Fill({"a", "b", "c", "d"});
        model.SetCurrentIndex(c.current);
        log.Take();
        model.RemoveItem(c.remove);
        EXPECT_EQ(log.Take(), c.events);
        EXPECT_EQ(model.CurrentIndex(), c.currentAfter);
        EXPECT_EQ(model.Text(), c.currentItemAfter);
    }
}

// Emptying sends ItemRemoved once, however many rows there were, even for an empty list. Click
// comes before it only if an item was current.
TEST_F(MultiListModelTest, ClearAndAddColumnEmptyTheListWithTheirEvents)
{
    Columns(1);
    model.Clear();
    EXPECT_EQ(log.Take(), "ItemRemoved");

    Fill({"a", "b"});
    model.SetCurrentIndex(2);
    model.SetTopRow(2);
    log.Take();
    model.Clear();
    EXPECT_EQ(log.Take(), "Click, ItemRemoved");
    EXPECT_EQ(model.TopRow(), 1);
    EXPECT_EQ(model.NewIndex(), 2); // not reset

    Fill({"a"});
    model.SetCurrentIndex(1);
    model.SetSortColumn(1);
    log.Take();
    // Adding a column empties the list, so columns have to be in place before the rows. The first
    // call here loses a current item and sends Click; the second finds the list empty and does
    // not.
    model.AddColumn("Second");
    EXPECT_EQ(log.Take(), "Click, ItemRemoved");
    EXPECT_EQ(model.ColumnCount(), 2);
    model.AddColumn("Third");
    EXPECT_EQ(log.Take(), "ItemRemoved");

    model.SetSortColumn(3);
    model.ClearColumns();
    EXPECT_EQ(model.ColumnCount(), 0);
    // The sort column falls back to 1 with the columns, so it cannot point at the third one that
    // is gone.
    EXPECT_EQ(model.SortColumn(), 1);
}

// An index is clamped to 0 up to Count() before it is compared with the current one. So -5 becomes
// 0, which is no change and silent, and 13 becomes 3 in a list of three.
TEST_F(MultiListModelTest, CurrentIndexClampsAndTellsOnlyOfAChange)
{
    Columns(1);
    Fill({"a", "b", "c"});
    log.views = true;

    model.SetCurrentIndex(-5);
    EXPECT_EQ(model.CurrentIndex(), 0);
    EXPECT_EQ(log.Take(), "");
    model.SetCurrentIndex(13);
    EXPECT_EQ(model.CurrentIndex(), 3);
    // BeforeSelectionChange comes while the old highlight still stands, and Click comes last, when
    // the view is up to date.
    EXPECT_EQ(log.Take(), "BeforeSelectionChange, Hide, Show, LayOut, Click");
    model.SetCurrentIndex(3);
    EXPECT_EQ(log.Take(), "");

    model.SetEnableRedraw(false);
    model.SetCurrentIndex(1);
    // With redraw off only LayOut drops out; the highlight still moves and the host still gets its
    // events.
    EXPECT_EQ(log.Take(), "BeforeSelectionChange, Hide, Show, Click");
}

TEST_F(MultiListModelTest, RedrawingWaitsForEnableRedraw)
{
    Columns(1);
    log.views = true;
    model.SetEnableRedraw(true);
    // Redraw was on already, so nothing is caught up.
    EXPECT_EQ(log.Take(), "");
    model.SetEnableRedraw(false);
    model.AddItem({"a"});
    model.SetItemForeColor(1, 0xFF);
    model.RemoveItem(1);
    EXPECT_EQ(log.Take(), "ItemAdded 1, ItemRemoved");
    model.SetEnableRedraw(true);
    // However many changes were held back, turning redraw on asks for one layout and one refresh.
    EXPECT_EQ(log.Take(), "LayOut, Refresh");
    model.AddItem({"a"});
    model.SetSelected(1, true);
    // The view is brought up to date before ItemAdded, so a handler finds the new row laid out. A
    // changed mark repaints its own row only.
    EXPECT_EQ(log.Take(), "LayOut, Refresh, ItemAdded 1, Row 1");
}

TEST_F(MultiListModelTest, TheHostsCompareTextOrdersTheItems)
{
    Columns(2);
    // Sorted by the second column, as a host does after a header click.
    log.compare = [](const QStringList& data, QString& compare) { compare = data.value(1); };
    // The list handed to the host counts from 0, so value(1) is the second cell. The keys are c, a
    // and b, which gives second, third, first. "A" then equals the key "a" and is refused,
    // although its first cell is new.
    model.AddItem(false, 0, {"first", "c"});
    model.AddItem(false, 0, {"second", "a"});
    model.AddItem(false, 0, {"third", "b"});
    EXPECT_EQ(Order(), "second third first");
    EXPECT_FALSE(model.AddItem(false, 0, {"fourth", "A"}));
    EXPECT_EQ(model.NewIndex(), 1);

    EXPECT_EQ(model.Text(), "");
    model.SetCurrentIndex(3);
    // Text() gives the key the host chose for the current item, not its first cell.
    EXPECT_EQ(model.Text(), "c");
    EXPECT_EQ(model.FindItem("B"), 2);
}

TEST_F(MultiListModelTest, AnInsertAsksForALogarithmicNumberOfCompareTexts)
{
    Columns(1);
    model.SetEnableRedraw(false);
    // The numbers are padded to five digits so that the order by character codes is the order of
    // the numbers.
    for (int i = 0; i < 1024; ++i)
        model.AddItem({QString("item %1").arg(i, 5, 10, QChar('0'))});
    log.compareCalls = 0;
    model.AddItem({"item 00500x"});
    EXPECT_LE(log.compareCalls, 12); // the new item's own text and at most 11 halvings
    log.compareCalls = 0;
    // Numbering starts at 0, which puts "item 00700" at 701, and the added "item 00500x" pushes it
    // to 702. The sought text is compared as given, so only the halvings of 1025 items ask for a
    // text: at most 11.
    EXPECT_EQ(model.FindItem("ITEM 00700"), 702);
    EXPECT_LE(log.compareCalls, 11);
}

// The host's function runs in the middle of the model's search, so the row count may drop between
// two steps. The count afterwards may be 0 or 1; what matters is that the search touches no row
// that is gone and that the list can be used afterwards.
TEST_F(MultiListModelTest, AHandlerThatEmptiesTheListDuringASearchDoesNoHarm)
{
    Columns(1);
    Fill({"a", "b", "c", "d", "e"});
    bool cleared = false;
    log.compare = [&](const QStringList&, QString&) {
        if (!cleared) {
            cleared = true;
            model.Clear();
        }
    };
    model.AddItem({"bb"});
    EXPECT_LE(model.Count(), 1);
    log.compare = nullptr;
    model.SetCurrentIndex(0);
    EXPECT_TRUE(model.AddItem({"x"}));
}

// Rows and columns are valid from 1 up to their counts, here one row and two columns. Outside them
// setters change nothing and getters answer 0, an empty text or false.
TEST_F(MultiListModelTest, IndexedMembersIgnoreAnIndexOutsideTheList)
{
    Columns(2);
    Fill({"a"});
    model.SetItemData(5, 42); // reported, never fatal
    model.SetItemData(1, 42);
    model.SetItem(1, 3, "x");
    model.SetSelected(0, true);
    EXPECT_EQ(model.ItemData(1), 42);
    EXPECT_EQ(model.ItemData(2), 0);
    EXPECT_EQ(model.Item(1, 3), "");
    EXPECT_EQ(model.Item(2, 1), "");
    EXPECT_FALSE(model.Selected(0));
    EXPECT_EQ(model.ItemForeColor(9), 0);
    // Column 0, the strip, has a width of its own in ColumnAt, but here it counts as outside the
    // columns.
    EXPECT_EQ(model.ColumnWidthPixels(0), 0.0);
    EXPECT_EQ(model.ColumnWidthPixels(3), 0.0);
    model.SetColumnWidthPixels(3, 50.0);
    // Widths keep their fraction; nothing rounds them to whole pixels.
    model.SetColumnWidthPixels(2, 33.3f);
    EXPECT_FLOAT_EQ(model.ColumnWidthPixels(2), 33.3f);
    EXPECT_FALSE(model.ColumnAutosize(0));
}

// Toggling needs check boxes turned on and a visible box in that row, because it stands for a
// user's action. SetSelected needs neither.
TEST_F(MultiListModelTest, MarksChangeOnlyWhereTheUserCanSeeTheBox)
{
    Columns(1);
    Fill({"a", "b"});
    model.ToggleSelection(1);
    model.SelectAll();
    EXPECT_FALSE(model.Selected(1)); // no check boxes: nothing
    EXPECT_EQ(log.Take(), "");

    model.SetCheckBoxes(true);
    Fill({"c"});
    model.SetCheckboxVisible(2, false);
    model.ToggleSelection(2);
    EXPECT_FALSE(model.Selected(2));
    model.ToggleSelection(3);
    EXPECT_TRUE(model.Selected(3));
    model.ToggleSelection(0);
    // Of the toggles on rows 2, 3 and 0, only the one that changed a mark sends Checked.
    EXPECT_EQ(log.Take(), "Checked 3");
    model.SetSelected(2, true); // the host still may
    EXPECT_TRUE(model.Selected(2));
    model.UnselectAll();
    EXPECT_FALSE(model.Selected(2) || model.Selected(3));
    // SelectAll looks at the list's check-box setting, not at the box of each row, so rows 1 and 2
    // are marked although their boxes are hidden.
    model.SelectAll();
    EXPECT_TRUE(model.Selected(1) && model.Selected(2) && model.Selected(3));
}

TEST_F(MultiListModelTest, AutoSizeColumnsFollowTheirMeasuredTexts)
{
    Columns(3);
    model.SetColumnAutosize(1, true);
    model.SetColumnAutosize(2, true);
    model.AddItem(false, 0, {"abc", "a", "fixed column text"});
    // 7 px a character, three spaces added
    EXPECT_EQ(model.ColumnWidthPixels(1), 100.0); // grows only
    // Three characters and three spaces make 6 x 7 = 42, below the width of 100 the column starts
    // with, so the column stays as it is.
    EXPECT_EQ(model.TextWidthOf(1, 1), 42.0);
    // The third column does not size itself, so its text has no measured width.
    EXPECT_EQ(model.TextWidthOf(1, 3), 0.0);
    model.AddItem(false, 0, {"b", QString(5000, 'x')});
    // The limit covers the added spaces too: 1000 x 7 = 7000, not 7021.
    EXPECT_EQ(model.TextWidthOf(2, 2), 7000.0); // the first 1000 characters
    EXPECT_EQ(model.ColumnWidthPixels(2), 7000.0);
    model.SetItem(1, 1, QString(20, 'y'));
    // (20 + 3) x 7 = 161, now more than 100, so the column grows.
    EXPECT_EQ(model.ColumnWidthPixels(1), 161.0);
    EXPECT_EQ(model.ColumnWidthPixels(3), 100.0);

    // A removal measures anew: each column its own widest text.
    model.RemoveItem(2);
    EXPECT_EQ(model.ColumnWidthPixels(1), 161.0);
    // Only "a" is left in the second column: (1 + 3) x 7 = 28. A removal can thus shrink a column
    // below its starting 100, which an add never did.
    EXPECT_EQ(model.ColumnWidthPixels(2), 28.0);
    model.RemoveItem(1);
    // Without rows there is no text to measure, and an auto-size column falls to 0; the fixed
    // third column keeps its 100.
    EXPECT_EQ(model.ColumnWidthPixels(1), 0.0);
    EXPECT_EQ(model.ColumnWidthPixels(2), 0.0);
    EXPECT_EQ(model.ColumnWidthPixels(3), 100.0);
}

TEST_F(MultiListModelTest, AWrittenCellRepaintsOnlyWhenItsColumnChangedWidth)
{
    Columns(2);
    model.SetColumnAutosize(2, true);
    Fill({"a"});
    log.views = true;
    model.SetItem(1, 1, "a much longer text than before");
    EXPECT_EQ(log.Take(), "");
    // 30 + 3 characters need 231 px, more than the column's 100, so the layout changes. The longer
    // text written to the first column changed no width, as that column does not size itself.
    model.SetItem(1, 2, QString(30, 'z'));
    EXPECT_EQ(log.Take(), "LayOut, Refresh");
}

struct CutCase {
    const char* name;
    qint32 flags;
    int cellWidth;
    const char* drawn;
};

// The text has 22 characters, 154 px, and just fits a cell of 154. At 95 the dots leave 74 px,
// room for 10 whole characters, "\\index.htm". At 28 they leave 7 px for one, and at 25 only 4 px,
// so the dots stand alone.
TEST_F(MultiListModelTest, FormatDataCutsALongTextAtItsStart)
{
    const CutCase cases[] = {
        // 7 px a character: "..." takes 21 px
        {"fits", 4, 154, "C:\\Data\\Site\\index.htm"},
        {"cut", 4, 95, "...\\index.htm"},
        {"cut at one character", 4, 28, "...m"},
        {"not one character fits", 4, 25, "..."},
        {"no cut without the flag", 0, 25, "C:\\Data\\Site\\index.htm"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.ClearColumns();
        model.AddColumn("URL", c.flags);
        model.AddItem({"C:\\Data\\Site\\index.htm"});
        EXPECT_EQ(model.FormatData(1, 1, c.cellWidth), c.drawn);
    }

    // The host's text is drawn and cut; the stored text stays.
    log.format = [](qint32 index, qint32 column, QString& data, QString& tip) {
        data = QString("%1/%2 %3").arg(index).arg(column).arg(data);
        tip = "ignored here";
    };
    EXPECT_EQ(model.FormatData(1, 1, 1000), "1/1 C:\\Data\\Site\\index.htm");
    EXPECT_EQ(model.Item(1, 1), "C:\\Data\\Site\\index.htm");
    // No such row: the answer is empty, not the "2/1 " the host's function would make.
    EXPECT_EQ(model.FormatData(2, 1, 1000), "");
}

// One key press: the time since the key before it, the key, and the current item and beep
// expected.
struct TypeStep {
    qint64 afterMs;
    char key;
    qint32 current;
    bool beep;
};

class MultiListTypeAheadTest : public MultiListModelTest {
protected:
    void SetUp() override
    {
        MultiListModelTest::SetUp();
        clock = std::make_shared<ManualClock>();
        Clock::SetInstance(clock);
        clock->Advance(100000);
        Columns(1);
    }
    void TearDown() override
    {
        // The clock is shared by the whole program, so it is given up here; later tests would
        // otherwise keep the one that stands still.
        Clock::SetInstance(nullptr);
        MultiListModelTest::TearDown();
    }
    // The clock and the typed text carry over from one call to the next in the same test, so a
    // second run goes on where the first stopped. The log is emptied before each key, so a beep
    // belongs to that key.
    void Run(const std::vector<TypeStep>& steps)
    {
        int n = 0;
        for (const TypeStep& step : steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++n << " '" << step.key << "'");
            clock->Advance(step.afterMs);
            log.Take();
            model.KeyPress(step.key);
            EXPECT_EQ(model.CurrentIndex(), step.current);
            EXPECT_EQ(log.lines.contains("Beep"), step.beep);
        }
    }
    std::shared_ptr<ManualClock> clock;
};

// While one letter is repeated, the search keeps to that letter and takes the next match, instead
// of looking for "bb". The pause that starts a new text is 750 ms: at 749 the "c" still joins the
// text and fails, at 750 it finds "Cat".
TEST_F(MultiListTypeAheadTest, RepeatedLettersStepThroughTheMatchesAndWrap)
{
    Fill({"Bar", "Baz", "Bob", "Cat"});
    Run({{0, 'b', 1, false},
         {100, 'b', 2, false},
         {100, 'B', 3, false},
         {100, 'b', 1, false},   // wraps round to the top
         {749, 'c', 1, true},    // within the pause: "bbbbc" matches nothing
         {750, 'c', 4, false}});
}

TEST_F(MultiListTypeAheadTest, APrefixTypedQuicklyNarrowsTheMatch)
{
    Fill({"Bar", "Baz", "Bob", "Cat"});
    // "b" stops at "Bar" and "bo" moves on to "Bob". "box" matches nothing, so it beeps and the
    // current item stays.
    Run({{0, 'b', 1, false}, {100, 'o', 3, false}, {100, 'x', 3, true}});
    // After a pause the search starts afresh just after the current item.
    Run({{750, 'b', 1, false}, {750, 'c', 4, false}, {750, 'c', 4, false}});
}

// A key that fails is kept, so "b" 10 ms later looks for "xb" and fails too, although items with
// "b" exist.
TEST_F(MultiListTypeAheadTest, AfterAFailureTheTextGrowsUntilAPause)
{
    Fill({"Bar", "Baz", "Bob", "Cat"});
    Run({{0, 'x', 0, true}, {10, 'b', 0, true}});
    EXPECT_EQ(model.TypeAheadText(), "xb");
    Run({{750, 'b', 1, false}});
    EXPECT_EQ(model.TypeAheadText(), "b");
}

TEST_F(MultiListTypeAheadTest, KeysOutsideTheLettersEmptyTheTypedText)
{
    Fill({" space", "(round", "<angle", "Bar", "Bob"});
    // Backspace, Enter and codes above 122 search nothing.
    Run({{0, 'b', 4, false}, {10, 'o', 5, false}, {10, 8, 5, false}, {10, 'b', 4, false},
         {10, 13, 4, false}, {10, '{', 4, false}, {0, '~', 4, false}});
    EXPECT_EQ(model.TypeAheadText(), "");
    // Space and Escape are searched like letters; "<" finds "(" and the other way round.
    Run({{750, ' ', 1, false}, {750, 27, 1, true}, {750, '<', 2, false}, {10, '<', 3, false},
         {750, '(', 2, false}});
}

TEST_F(MultiListTypeAheadTest, AnEmptyListBeepsOnEveryCharacter)
{
    Run({{0, 'a', 0, true}, {10, 'a', 0, true}, {750, 'b', 0, true}});
}

// Next means the next row down, whatever the sort direction. After the pause, "b" looks at "apple"
// first, then wraps to 2.
TEST_F(MultiListTypeAheadTest, ADescendingListIsSearchedInItsOwnDirection)
{
    model.SetSortDescending(true);
    Fill({"apple", "banana", "blueberry", "cherry"});
    EXPECT_EQ(Order(), "cherry blueberry banana apple");
    // From "banana" the next "b" wraps round to "blueberry", then steps down again.
    Run({{0, 'b', 2, false}, {10, 'a', 3, false}, {750, 'b', 2, false}, {10, 'b', 3, false}});
}

} // namespace

/*
 * Checks the tree list's model, which keeps items in the order they were added and, apart from
 * them, the list of rows on show. An item's index stays the same while its row moves as branches
 * open and close, and a hidden item has row -1. Most tests build a small tree, write its rows as
 * one string and compare that. Two more use random trees: one holds expanding and collapsing
 * everything against single toggles, the other holds the model against a slow, plain version of
 * the same rules.
 */
#include "ui/controls/treelist_model.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The rows as shown, children marked with a leading "-".
QString Rows(const TreeListModel& model)
{
    QStringList rows;
    for (qint32 r = 0; r < model.DisplayCount(); ++r) {
        const TreeListItem& item = model.Item(model.ItemAtRow(r));
        rows << (item.parentKey.isEmpty() ? item.text : "-" + item.text);
    }
    return rows.join(' ');
}

// The text is also the key, so AddChild can name this root as parent by its text. The result is
// the item's index, not its row.
qint32 AddRoot(TreeListModel& model, const QString& text, qint32 position = -1, bool expanded = true)
{
    return model.AddItem(text, position, text, {}, true, false, expanded);
}

// The key joins parent and text, so equal texts under different parents still get different keys.
qint32 AddChild(TreeListModel& model, const QString& parent, const QString& text, qint32 position = -1)
{
    return model.AddItem(text, position, parent + "/" + text, parent);
}

struct PlacementCase {
    const char* name;
    QList<std::pair<QString, qint32>> roots; // text, position
    const char* rows;
};

TEST(TreeListModelTest, RootsTakeTheirRowByPositionOrBinaryTextOrder)
{
    // A position from 0 up to the row count is taken as it stands; other positions mean sorted
    // placement, in front of the first root with a greater text. In the last case the rows are m c
    // x, and m is already greater than d, so d goes to the top although c is smaller.
    const QList<PlacementCase> cases = {
        {"binary order puts upper case first", {{"b", -1}, {"B", -1}, {"a", -1}}, "B a b"},
        {"positions keep their order whatever the texts", {{"c", 0}, {"a", 1}, {"b", 2}}, "c a b"},
        {"position 0 goes to the top", {{"a", -1}, {"b", -1}, {"z", 0}}, "z a b"},
        {"a position past the rows means sorted placement", {{"b", -1}, {"c", -1}, {"a", 5}}, "a b c"},
        {"a position below -1 means sorted placement", {{"b", -1}, {"a", -7}}, "a b"},
        {"position equal to the row count appends", {{"b", -1}, {"a", 1}}, "b a"},
        {"sorted placement after unsorted rows takes the first greater root",
         {{"m", 0}, {"c", 1}, {"x", 2}, {"d", -1}}, "d m c x"},
    };
    for (const PlacementCase& c : cases) {
        TreeListModel model;
        for (const auto& [text, position] : c.roots)
            model.AddItem(text, position);
        EXPECT_EQ(Rows(model), c.rows) << c.name;
    }
}

TEST(TreeListModelTest, AnEqualRootFollowsTheExistingOneAndItsChildren)
{
    TreeListModel model;
    AddRoot(model, "b");
    AddChild(model, "b", "x");
    AddRoot(model, "c");
    // Only roots are compared when a root is placed. The child x is greater than b too, and
    // counting it would put the twin between the first b and its child.
    const qint32 twin = model.AddItem("b", -1, "b2");
    EXPECT_EQ(Rows(model), "b -x b c");
    EXPECT_EQ(model.RowOfItem(twin), 2);
    // With two equal texts the item added first is found.
    EXPECT_EQ(model.FindItem("b"), 0);
}

TEST(TreeListModelTest, ChildrenShowUnderAnExpandedParentInTextOrder)
{
    TreeListModel model;
    AddRoot(model, "a");
    AddRoot(model, "p");
    AddRoot(model, "z");
    AddChild(model, "p", "c");
    AddChild(model, "p", "a");
    AddChild(model, "p", "b");
    EXPECT_EQ(Rows(model), "a p -a -b -c z");
    EXPECT_TRUE(model.ItemHasChildren(1));
    EXPECT_TRUE(model.HasChildItems());
    // The argument is a row: row 3 is the child b under p, which has another root below it, while
    // row 5 is z, the last root.
    EXPECT_FALSE(model.ItemOnLastParentBranch(3));
    EXPECT_TRUE(model.ItemOnLastParentBranch(5));
}

TEST(TreeListModelTest, ExpandingInsertsTheChildrenOfACollapsedParentAndCollapsingRemovesThem)
{
    TreeListModel model;
    AddRoot(model, "p", -1, false);
    AddRoot(model, "q", -1, false);
    AddChild(model, "p", "b");
    AddChild(model, "p", "a");
    EXPECT_EQ(Rows(model), "p q");
    // The result is the index of the item on that row, here p.
    EXPECT_EQ(model.ToggleExpansion(0), 0);
    EXPECT_EQ(Rows(model), "p -a -b q");
    EXPECT_TRUE(model.Item(0).expanded);
    EXPECT_EQ(model.ToggleExpansion(0), 0);
    EXPECT_EQ(Rows(model), "p q");
    EXPECT_FALSE(model.Item(0).expanded);
    // Item 2 is the child b, which lost its row; q, item 1, is back on row 1.
    EXPECT_EQ(model.RowOfItem(2), -1);
    EXPECT_EQ(model.RowOfItem(1), 1);
    // A child row and a row that does not exist change nothing.
    model.ToggleExpansion(0);
    // Row 1 holds the child a, which was added last and so is item 3. Its index is returned
    // although nothing is toggled; for row 9 there is no item, so -1.
    EXPECT_EQ(model.ToggleExpansion(1), 3);
    EXPECT_EQ(model.ToggleExpansion(9), -1);
    EXPECT_EQ(Rows(model), "p -a -b q");
}

TEST(TreeListModelTest, CollapsingKeepsTheCurrentRowOnItsItemOrMovesItToTheParent)
{
    // A current child that disappears hands over to its parent on row 0. The current row 3 is q,
    // which moves up by the two removed rows to row 1, and -1 stays -1.
    struct Case {
        qint32 currentRow;
        qint32 expectedRow;
    };
    // Rows: p -a -b q
    for (const Case c : {Case{2, 0}, Case{1, 0}, Case{3, 1}, Case{0, 0}, Case{-1, -1}}) {
        TreeListModel model;
        AddRoot(model, "p");
        AddRoot(model, "q");
        AddChild(model, "p", "a");
        AddChild(model, "p", "b");
        model.SetCurrentRow(c.currentRow);
        model.ToggleExpansion(0);
        EXPECT_EQ(model.CurrentRow(), c.expectedRow) << "current row " << c.currentRow;
    }
    // Expanding above the current row moves it down with its item.
    TreeListModel model;
    AddRoot(model, "p", -1, false);
    AddRoot(model, "q");
    AddChild(model, "p", "a");
    model.SetCurrentRow(1);
    model.ToggleExpansion(0);
    // The rows are now p -a q, so q went from row 1 to row 2.
    EXPECT_EQ(model.CurrentRow(), 2);
}

TEST(TreeListModelTest, CollapsingTheLastRowRemovesNothingButClearsItsExpansion)
{
    TreeListModel model;
    AddRoot(model, "a");
    AddRoot(model, "b");
    // Below b there is no row to look at, so the collapse must stop at the end of the list and
    // still clear the mark.
    EXPECT_EQ(model.ToggleExpansion(1), 1);
    EXPECT_FALSE(model.Item(1).expanded);
    EXPECT_EQ(Rows(model), "a b");
}

TEST(TreeListModelTest, AChildAddedBeforeItsParentIsNeverShown)
{
    TreeListModel model;
    // The parent is looked up when the child is added. No p exists yet, so the link is missing and
    // adding p later does not make it.
    const qint32 orphan = AddChild(model, "p", "early");
    const qint32 parent = AddRoot(model, "p", -1, false);
    EXPECT_FALSE(model.ItemHasChildren(parent));
    EXPECT_TRUE(model.HasChildItems());
    // Row 0 is p, item 1, because the orphan has no row although it is item 0.
    model.ToggleExpansion(0);
    EXPECT_EQ(Rows(model), "p");
    model.ExpandAll();
    EXPECT_EQ(model.RowOfItem(orphan), -1);
    // Having no row does not make it a root: the parent key it was given decides.
    EXPECT_FALSE(model.ItemIsOnRoot(orphan));
    EXPECT_TRUE(model.ItemIsOnRoot(parent));
}

TEST(TreeListModelTest, AChildsPositionCountsOnlyInsideItsParentsBranch)
{
    struct Case {
        qint32 position;
        const char* rows;
    };
    // Before the new child: a p -b -d z (p on row 1, its branch ends at row 4).
    const QList<Case> cases = {
        {2, "a p -x -b -d z"},  // first row of the branch
        {4, "a p -b -d -x z"},  // the branch end
        {3, "a p -b -x -d z"},
        {1, "a p -b -d -x z"},  // the parent's own row: sorted placement
        {0, "a p -b -d -x z"},  // above the parent
        {5, "a p -b -d -x z"},  // past the next root
        {-1, "a p -b -d -x z"},
    };
    for (const Case& c : cases) {
        TreeListModel model;
        AddRoot(model, "a");
        AddRoot(model, "p");
        AddRoot(model, "z");
        AddChild(model, "p", "b");
        AddChild(model, "p", "d");
        const qint32 child = AddChild(model, "p", "x", c.position);
        EXPECT_EQ(Rows(model), c.rows) << "position " << c.position;
        // The expected row is read from the expected string, so the index from item to row is
        // checked against the same list.
        EXPECT_EQ(model.RowOfItem(child), QString(c.rows).split(' ').indexOf("-x"));
        // Collapsing and expanding again gives the child its one row back.
        model.ToggleExpansion(1);
        EXPECT_EQ(Rows(model), "a p z");
        model.ToggleExpansion(1);
        EXPECT_EQ(model.DisplayCount(), 6) << "position " << c.position;
    }
}

TEST(TreeListModelTest, ARootPlacedInsideABranchNeverGivesAChildASecondRow)
{
    TreeListModel model;
    AddRoot(model, "p");
    AddChild(model, "p", "a");
    AddChild(model, "p", "b");
    AddRoot(model, "r", 2); // between the two children
    EXPECT_EQ(Rows(model), "p -a r -b");
    // Collapsing takes only the unbroken run of children right under the parent and stops at r, so
    // b keeps its row.
    model.ToggleExpansion(0); // the run under p is just "a"
    EXPECT_EQ(Rows(model), "p r -b");
    // Expanding must skip b, which still has a row below r, and bring back only a.
    model.ToggleExpansion(0);
    EXPECT_EQ(Rows(model), "p -a r -b");
}

TEST(TreeListModelTest, ExpansionStateSummarisesTheParents)
{
    TreeListModel model;
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::NoParents);
    AddRoot(model, "a", -1, false);
    AddRoot(model, "b", -1, false);
    // A root without children does not count as a parent, whatever its mark.
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::NoParents);
    AddChild(model, "a", "x");
    AddChild(model, "b", "y");
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::NoneExpanded);
    model.ToggleExpansion(0);
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::SomeExpanded);
    model.ExpandAll();
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::AllExpanded);
    EXPECT_EQ(Rows(model), "a -x b -y");
    EXPECT_TRUE(model.Item(2).expanded); // items without children are marked too
    model.CollapseAll();
    EXPECT_EQ(model.ListExpansionState(), TreeListModel::NoneExpanded);
    EXPECT_EQ(Rows(model), "a b");
    EXPECT_FALSE(model.Item(2).expanded);
}

// Expanding or collapsing all parents at once gives the rows, the marks and
// the current row that toggling each parent's row in item order gives, over
// random trees: repeated texts, children added late or before their parent,
// roots placed among children, branches half open, any current row.
TEST(TreeListModelTest, ExpandAndCollapseAllMatchTogglingEachParentInTurn)
{
    // The fixed seed gives the same trees on each run, so a failing round can be repeated.
    QRandomGenerator random(37);
    // The second "c" makes equal texts more likely, and "b" beside "B" tells binary order from one
    // that ignores case.
    const QStringList texts = {"a", "b", "B", "c", "c", "d"};
    for (int round = 0; round < 400; ++round) {
        TreeListModel all;
        TreeListModel each;
        const int items = 2 + int(random.bounded(14));
        QStringList keys;
        for (int i = 0; i < items; ++i) {
            const QString text = texts.at(int(random.bounded(texts.size())));
            // The first item is a root, as there is no key to hang it on; later ones are children
            // two times out of three.
            const bool child = !keys.isEmpty() && random.bounded(3) != 0;
            const QString key = QString("k%1").arg(i);
            const QString parent = child ? keys.at(int(random.bounded(keys.size()))) : QString();
            // About one root in six gets a position from 0 to 3, which can put it among another
            // root's children.
            const qint32 position = !child && random.bounded(6) == 0 ? qint32(random.bounded(4)) : -1;
            const bool expanded = random.bounded(2) != 0;
            for (TreeListModel* model : {&all, &each})
                model->AddItem(text, position, child ? key + "c" : key, parent, false, false, expanded);
            if (!child)
                keys << key;
            else if (random.bounded(8) == 0)
                keys << key + "c"; // a parent key that names a child
        }
        // Picks a row from -1, no current row, to the last one.
        const qint32 current = qint32(random.bounded(all.DisplayCount() + 1)) - 1;
        all.SetCurrentRow(current);
        each.SetCurrentRow(current);
        const bool expand = round % 2 == 0;
        if (expand)
            all.ExpandAll();
        else
            all.CollapseAll();
        for (qint32 i = 0; i < each.Count(); ++i) {
            // A toggle turns the mark round, so a parent already in the wanted state has to be
            // left alone.
            if (each.Item(i).expanded == expand)
                continue;
            // The row is asked for again at each step, because the toggles before it may have
            // moved this item.
            const qint32 row = each.ItemHasChildren(i) ? each.RowOfItem(i) : -1;
            if (row >= 0)
                each.ToggleExpansion(row);
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(Rows(all), Rows(each));
        EXPECT_EQ(all.CurrentRow(), each.CurrentRow());
        // Marks are compared only for parents that have a row. Expanding all also marks items
        // without children, which the toggling loop passes over.
        for (qint32 i = 0; i < each.Count(); ++i) {
            if (each.ItemHasChildren(i) && each.RowOfItem(i) >= 0) {
                EXPECT_EQ(all.Item(i).expanded, each.Item(i).expanded) << i;
            }
            EXPECT_EQ(all.RowOfItem(i), each.RowOfItem(i)) << i;
        }
    }
}

TEST(TreeListModelTest, ChecksLookUpsAndClear)
{
    TreeListModel model;
    model.AddItem("one", -1, "k1", {}, false, true);
    model.AddItem("two", -1, "k2");
    model.AddItem("two", -1, "k1");
    EXPECT_TRUE(model.Item(0).checkboxItem); // a checked item always has a box
    EXPECT_FALSE(model.Item(1).checkboxItem);
    // No item 5 exists; the call has to be ignored without touching the others.
    model.SetSelected(5, true);
    model.SetSelected(1, true);
    EXPECT_FALSE(model.Selected(-1));
    EXPECT_FALSE(model.Selected(3));
    EXPECT_TRUE(model.Selected(1));
    EXPECT_EQ(model.FindItem("two"), 1);
    EXPECT_EQ(model.FindItem("TWO"), -1);
    // Two items share the key k1, and the look-up gives the first. Keys and texts are both matched
    // with their case.
    EXPECT_EQ(model.LookupItemIndex("k1"), 0);
    EXPECT_EQ(model.LookupItemIndex("K1"), -1);
    EXPECT_EQ(model.List(2), "two");
    EXPECT_EQ(model.List(3), "");
    EXPECT_EQ(model.NewIndex(), 2);

    model.SetTopRow(2);
    model.SetCurrentRow(-1);
    model.Clear();
    EXPECT_EQ(model.NewIndex(), -1);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.TopRow(), 0);
    // Clear sets the current row to 0, not to -1, even though there are no rows left.
    EXPECT_EQ(model.CurrentRow(), 0);
    EXPECT_EQ(model.LookupItemIndex("k1"), -1);
    model.AddItem("again");
    EXPECT_EQ(model.ItemAtRow(model.CurrentRow()), 0); // row 0 is current after a refill
}

TEST(TreeListModelTest, TextIsTheParentsWhenChildrenShareTheSelection)
{
    TreeListModel model;
    AddRoot(model, "Engine");
    AddChild(model, "Engine", "Partner");
    // Starts with a value so that the test sees it being emptied when there is no child to report.
    QString child = "stale";
    EXPECT_EQ(model.CurrentText(true, &child), ""); // no current row yet
    EXPECT_EQ(child, "");
    model.SetCurrentRow(1);
    // With the flag set, a child row answers with its parent's text and passes its own through the
    // pointer. Without it the child's own text is the answer and the second text is emptied.
    EXPECT_EQ(model.CurrentText(true, &child), "Engine");
    EXPECT_EQ(child, "Partner");
    EXPECT_EQ(model.CurrentText(false, &child), "Partner");
    EXPECT_EQ(child, "");
    model.SetCurrentRow(0);
    EXPECT_EQ(model.CurrentText(true, &child), "Engine");
    EXPECT_EQ(child, "");
}

// The rows by the plain rules (linear scans over the rows), to check that the
// model's indexes give the same rows.
class PlainTree {
public:
    struct Item {
        QString text, key, parent;
        qint32 position;
        bool expanded;
    };
    // The item is stored first because Show reads it back by its index.
    void Add(const Item& item)
    {
        items.append(item);
        Show(items.size() - 1);
    }
    // The row must exist, as it is not checked here. A child row is left unchanged, as in the
    // model.
    void Toggle(qint32 row)
    {
        const qint32 i = rows[row];
        if (!items[i].parent.isEmpty())
            return;
        // Turned before the children are placed, since Show gives no row to a child whose parent
        // is not expanded.
        items[i].expanded = !items[i].expanded;
        if (!items[i].expanded) {
            // Stops at the first row that is not a child of this item, so children cut off by a
            // root in between keep their rows.
            while (row + 1 < rows.size() && items[rows[row + 1]].parent == items[i].key)
                rows.remove(row + 1);
            return;
        }
        // Starts after the parent because a child added before it stays unlinked, and passes over
        // children that still have a row.
        for (qint32 c = i + 1; c < items.size(); ++c) {
            if (items[c].parent == items[i].key && !rows.contains(c))
                Show(c);
        }
    }
    qint32 Lookup(const QString& key) const
    {
        for (qint32 i = 0; i < items.size(); ++i)
            if (items[i].key == key)
                return i;
        return -1;
    }
    bool IsRoot(qint32 row) const { return items[rows[row]].parent.isEmpty(); }
    void Show(qint32 i)
    {
        const Item& item = items[i];
        const qint32 n = rows.size();
        // The end of the list is the place when no greater text turns up.
        qint32 at = n;
        if (item.parent.isEmpty()) {
            if (item.position >= 0 && item.position <= n) {
                at = item.position;
            } else {
                // The test is strict, so an equal root is placed after the existing one.
                for (qint32 r = 0; r < n; ++r)
                    if (IsRoot(r) && items[rows[r]].text > item.text) {
                        at = r;
                        break;
                    }
            }
        } else {
            const qint32 p = Lookup(item.parent);
            // The parent has to be an earlier item and have a row itself; otherwise pr is -1 and
            // the child stays hidden.
            const qint32 pr = p >= 0 && p < i ? rows.indexOf(p) : -1;
            if (pr < 0 || !items[p].expanded)
                return;
            // Finds the end of the branch, the next root or the end of the list. With rows a p -b
            // -d z and p on row 1, it is 4.
            qint32 end = pr + 1;
            while (end < n && !IsRoot(end))
                ++end;
            at = end;
            // A position equal to end is still inside the branch and puts the child last in it.
            if (item.position > pr && item.position <= end) {
                at = item.position;
            } else {
                for (qint32 r = pr + 1; r < end; ++r)
                    if (items[rows[r]].text > item.text) {
                        at = r;
                        break;
                    }
            }
        }
        rows.insert(at, i);
    }
    QList<Item> items;
    QList<qint32> rows;
};

TEST(TreeListModelTest, IndexedPlacementGivesTheRowsOfPlainScans)
{
    // The first run uses sorted placement only; the second mixes in positions.
    for (const bool withPositions : {false, true}) {
        QRandomGenerator random(withPositions ? 7 : 3);
        TreeListModel model;
        PlainTree plain;
        QStringList roots;
        for (qint32 step = 0; step < 600; ++step) {
            // Of ten values, 0 to 3 add a root, 4 to 7 add a child and the last two toggle a row.
            // The first step adds a root whatever is drawn, as a child needs one to hang on.
            const qint32 choice = random.bounded(10);
            const QString text = QString::number(random.bounded(50));
            if (choice < 4 || roots.isEmpty()) {
                // Goes from -2 to two past the row count, so both kinds of unusable position come
                // up.
                const qint32 position = withPositions && choice == 0 ? random.bounded(-2, plain.rows.size() + 3) : -1;
                const QString key = "r" + QString::number(step);
                roots << key;
                model.AddItem(text, position, key, {}, false, false, random.bounded(2) == 0);
                // The random mark is read back from the model; drawing a second number could give
                // the plain tree another one.
                plain.Add({text, key, {}, position, model.Item(model.NewIndex()).expanded});
            } else if (choice < 8) {
                const QString parent = roots[random.bounded(roots.size())];
                const qint32 position = withPositions ? random.bounded(-1, plain.rows.size() + 2) : -1;
                model.AddItem(text, position, "c" + QString::number(step), parent);
                plain.Add({text, "c" + QString::number(step), parent, position, false});
            } else if (!plain.rows.isEmpty()) {
                const qint32 row = random.bounded(plain.rows.size());
                model.ToggleExpansion(row);
                plain.Toggle(row);
            }
            // Stops at the first step where the counts differ, and so keeps the loops below within
            // the rows of both trees.
            ASSERT_EQ(model.DisplayCount(), plain.rows.size()) << "step " << step;
        }
        for (qint32 r = 0; r < plain.rows.size(); ++r) {
            ASSERT_EQ(model.ItemAtRow(r), plain.rows[r]) << "row " << r;
            // Checks the way back too: the item found on row r must name r as its row.
            ASSERT_EQ(model.RowOfItem(plain.rows[r]), r);
        }
    }
}

} // namespace

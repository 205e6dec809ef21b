// The two list controls against a plain QTreeWidget holding the same 30,000
// rows, one benchmark per step so that each pair gives a ratio: filling,
// scrolling through by rows and by pages, every step painted with the scroll
// bar showing on both sides. The MultiList
// has 3 columns filled in shuffled order with redrawing off; the TreeList has
// 10,000 roots of 2 children each with check boxes, added as the engine picker
// adds them (a root, then its children by parent key), then expanded and
// collapsed as a whole.
#include "ui/controls/multilist.h"
#include "ui/controls/treelist.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Equals Roots times three, since the tree fills give a root two children: 10,000 roots + 20,000
// children = 30,000 rows. The 2 is written out in both tree fills, so these numbers have to change
// together.
constexpr int Rows = 30000;
constexpr int Roots = 10000;
// Row steps scrolled per run; pages go through the whole list.
constexpr int RowSteps = 2000;

// Returns a permutation of 0 to Rows - 1, so no row is missing or doubled. The global generator is
// seeded afresh in each process, so the order differs between runs and between the two sides of a
// pair.
std::vector<int> Shuffled()
{
    std::vector<int> order(Rows);
    for (int i = 0; i < Rows; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    return order;
}

// The row is padded with zeros to five digits so that text order equals number order: row 42 gives
// "row 00042 column 1". Unpadded, "row 10" would sort before "row 9".
QString Cell(int row, int column)
{
    return QStringLiteral("row %1 column %2").arg(row, 5, 10, QLatin1Char('0')).arg(column);
}

void FillMultiList(MultiList& list, const std::vector<int>& order)
{
    list.ClearColumns();
    for (int c = 1; c <= 3; ++c)
        list.AddColumn(QStringLiteral("Column %1").arg(c));
    // Has to be paired with the call that switches redrawing on again below, before the caller
    // repaints.
    list.SetEnableRedraw(false);
    for (int row : order)
        list.AddItem(false, 0, {Cell(row, 1), Cell(row, 2), Cell(row, 3)});
    list.SetEnableRedraw(true);
}

// Children find their root by its key: root 7 is added as "engine7", then "engine7/0" and
// "engine7/1" with "engine7" as parent key. Clearing first lets repeated calls reuse the same
// keys.
void FillTreeList(TreeList& tree)
{
    tree.SetEnableRedraw(false);
    tree.Clear();
    for (int r = 0; r < Roots; ++r) {
        const QString key = QStringLiteral("engine%1").arg(r);
        tree.AddItem(QStringLiteral("Engine %1").arg(r, 5, 10, QLatin1Char('0')), -1, key, {}, true, false, false);
        for (int c = 0; c < 2; ++c)
            tree.AddItem(QStringLiteral("Option %1").arg(c), -1, key + QStringLiteral("/%1").arg(c), key, true);
    }
    tree.SetEnableRedraw(true);
}

// The items are built outside the tree and handed over in one call, which costs one insertion
// instead of 30,000. The tree then owns them, and clear() deletes them on the next call.
void FillTreeWidget(QTreeWidget& tree, const std::vector<int>& order)
{
    tree.clear();
    tree.setColumnCount(3);
    tree.setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(Rows);
    for (int row : order)
        items << new QTreeWidgetItem(QStringList{Cell(row, 1), Cell(row, 2), Cell(row, 3)});
    tree.addTopLevelItems(items);
    // Sorting once after the insertion brings the shuffled rows into order by the first column's
    // padded text; automatic sorting stays off.
    tree.sortItems(0, Qt::AscendingOrder);
    tree.setUpdatesEnabled(true);
}

void FillTreeWidgetTree(QTreeWidget& tree)
{
    tree.clear();
    QList<QTreeWidgetItem*> roots;
    roots.reserve(Roots);
    for (int r = 0; r < Roots; ++r) {
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Engine %1").arg(r, 5, 10, QLatin1Char('0'))});
        // A tree widget item draws a check box only once it has a check state, so even the
        // unchecked state must be set.
        root->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < 2; ++c) {
            auto* child = new QTreeWidgetItem(QStringList{QStringLiteral("Option %1").arg(c)});
            child->setCheckState(0, Qt::Unchecked);
            // Children join their root while it is still outside the tree, so the later insertion
            // takes whole branches at once. The root owns them from here.
            root->addChild(child);
        }
        roots << root;
    }
    tree.addTopLevelItems(roots);
}

// Lets a filled widget lay out as it would in a running program: a plain tree
// widget shows its scroll bar only once the posted layout requests are handled,
// and a hidden bar costs no painting.
void Settle(benchmark::State& state, QScrollBar& bar)
{
    QApplication::processEvents();
    // A bar counts as visible only when its window is shown, so Show has to come first. After
    // SkipWithError the caller's timing loop runs no iterations, so callers need no check of their
    // own.
    if (!bar.isVisible())
        state.SkipWithError("the scroll bar is hidden");
}

// Moves the bar a row at a time, painting each step; counts the steps.
void ScrollByRows(benchmark::State& state, QWidget& widget, QScrollBar& bar)
{
    // Starting from the top makes each iteration cover the same stretch, wherever the one before
    // stopped.
    bar.setValue(bar.minimum());
    widget.repaint();
    int steps = 0;
    for (; steps < RowSteps && bar.value() < bar.maximum(); ++steps) {
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // repaint() paints at once; update() would let Qt merge many steps into one painting.
        widget.repaint();
    }
    // Assigned, not added up, so it reports the steps of one pass. Times of a pair compare
    // directly only when both sides report the same count.
    state.counters["steps"] = steps;
}

// Moves the bar a page at a time to the end, painting each step; counts the steps.
void ScrollByPages(benchmark::State& state, QWidget& widget, QScrollBar& bar)
{
    bar.setValue(bar.minimum());
    widget.repaint();
    int steps = 0;
    // There is no cap here: the bar clamps its last step to the maximum, which ends the loop. A
    // range of 0 to 100 with a page of 30 takes four steps: 30, 60, 90, 100.
    for (; bar.value() < bar.maximum(); ++steps) {
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        widget.repaint();
    }
    state.counters["steps"] = steps;
}

// Gives both sides of a pair the same window size and handles the show events before anything is
// timed.
template <typename Widget>
void Show(Widget& widget)
{
    widget.resize(400, 300);
    widget.show();
    QApplication::processEvents();
}

// --- The multi-column list: 30,000 rows of 3 columns, shuffled ---

void BM_MultiListFill(benchmark::State& state)
{
    const std::vector<int> order = Shuffled();
    MultiList list;
    Show(list);
    for (auto _ : state) {
        FillMultiList(list, order);
        // Painting inside the timed loop charges the fill for work put off until the widget is
        // drawn.
        list.repaint();
    }
}
// Registration happens before main runs, and the benchmarks keep this order, so the two sides of a
// pair run one after the other.
BENCHMARK(BM_MultiListFill)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetFill(benchmark::State& state)
{
    const std::vector<int> order = Shuffled();
    QTreeWidget tree;
    Show(tree);
    for (auto _ : state) {
        // From the second iteration on, the time includes deleting the previous 30,000 items.
        FillTreeWidget(tree, order);
        tree.repaint();
    }
}
BENCHMARK(BM_QTreeWidgetFill)->Unit(benchmark::kMillisecond);

void BM_MultiListScrollRows(benchmark::State& state)
{
    MultiList list;
    Show(list);
    // Filled once outside the loop, as scrolling leaves the rows unchanged.
    FillMultiList(list, Shuffled());
    Settle(state, *list.VerticalScrollBar());
    for (auto _ : state)
        ScrollByRows(state, list, *list.VerticalScrollBar());
}
BENCHMARK(BM_MultiListScrollRows)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetScrollRows(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidget(tree, Shuffled());
    Settle(state, *tree.verticalScrollBar());
    for (auto _ : state)
        ScrollByRows(state, tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetScrollRows)->Unit(benchmark::kMillisecond);

void BM_MultiListScrollPages(benchmark::State& state)
{
    MultiList list;
    Show(list);
    FillMultiList(list, Shuffled());
    Settle(state, *list.VerticalScrollBar());
    for (auto _ : state)
        ScrollByPages(state, list, *list.VerticalScrollBar());
}
BENCHMARK(BM_MultiListScrollPages)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetScrollPages(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidget(tree, Shuffled());
    Settle(state, *tree.verticalScrollBar());
    for (auto _ : state)
        ScrollByPages(state, tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetScrollPages)->Unit(benchmark::kMillisecond);

// --- The tree list: 10,000 roots of 2 children ---

void BM_TreeListFill(benchmark::State& state)
{
    TreeList tree;
    Show(tree);
    for (auto _ : state) {
        FillTreeList(tree);
        tree.repaint();
    }
}
BENCHMARK(BM_TreeListFill)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetTreeFill(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    for (auto _ : state) {
        FillTreeWidgetTree(tree);
        tree.repaint();
    }
}
BENCHMARK(BM_QTreeWidgetTreeFill)->Unit(benchmark::kMillisecond);

void BM_TreeListExpandAll(benchmark::State& state)
{
    TreeList tree;
    Show(tree);
    FillTreeList(tree);
    for (auto _ : state) {
        // Each iteration must start collapsed, or the second would expand an already expanded
        // tree. The untimed repaint keeps the collapse's drawing out of the result.
        state.PauseTiming();
        tree.CollapseAll();
        tree.repaint();
        state.ResumeTiming();
        tree.ExpandAll();
        tree.repaint();
    }
}
BENCHMARK(BM_TreeListExpandAll)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetExpandAll(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidgetTree(tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree.collapseAll();
        tree.repaint();
        state.ResumeTiming();
        tree.expandAll();
        tree.repaint();
    }
}
BENCHMARK(BM_QTreeWidgetExpandAll)->Unit(benchmark::kMillisecond);

void BM_TreeListCollapseAll(benchmark::State& state)
{
    TreeList tree;
    Show(tree);
    FillTreeList(tree);
    for (auto _ : state) {
        // The mirror of the expand case: the tree is opened and painted untimed, then the collapse
        // from 30,000 rows to 10,000 is measured.
        state.PauseTiming();
        tree.ExpandAll();
        tree.repaint();
        state.ResumeTiming();
        tree.CollapseAll();
        tree.repaint();
    }
}
BENCHMARK(BM_TreeListCollapseAll)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetCollapseAll(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidgetTree(tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree.expandAll();
        tree.repaint();
        state.ResumeTiming();
        tree.collapseAll();
        tree.repaint();
    }
}
BENCHMARK(BM_QTreeWidgetCollapseAll)->Unit(benchmark::kMillisecond);

void BM_TreeListScrollRows(benchmark::State& state)
{
    TreeList tree;
    Show(tree);
    FillTreeList(tree);
    tree.ExpandAll();
    Settle(state, *tree.ScrollBar());
    for (auto _ : state)
        ScrollByRows(state, tree, *tree.ScrollBar());
}
BENCHMARK(BM_TreeListScrollRows)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetTreeScrollRows(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidgetTree(tree);
    // Items start collapsed, so without this only the 10,000 roots would scroll. It precedes
    // Settle so that the bar's range is laid out for all 30,000 rows.
    tree.expandAll();
    Settle(state, *tree.verticalScrollBar());
    for (auto _ : state)
        ScrollByRows(state, tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetTreeScrollRows)->Unit(benchmark::kMillisecond);

void BM_TreeListScrollPages(benchmark::State& state)
{
    TreeList tree;
    Show(tree);
    FillTreeList(tree);
    tree.ExpandAll();
    Settle(state, *tree.ScrollBar());
    for (auto _ : state)
        ScrollByPages(state, tree, *tree.ScrollBar());
}
BENCHMARK(BM_TreeListScrollPages)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetTreeScrollPages(benchmark::State& state)
{
    QTreeWidget tree;
    Show(tree);
    FillTreeWidgetTree(tree);
    tree.expandAll();
    Settle(state, *tree.verticalScrollBar());
    for (auto _ : state)
        ScrollByPages(state, tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetTreeScrollPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin on construction. The offscreen
    // default needs no display; a value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt removes its own options from the arguments here, so the benchmark library does not report
    // them as unrecognized below.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

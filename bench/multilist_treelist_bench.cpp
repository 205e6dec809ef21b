// The two list controls against a plain QTreeWidget holding the same 30,000
// rows: filling, then scrolling through by rows and by pages with every step
// painted. The MultiList has 3 columns filled in shuffled order with redrawing
// off; the TreeList has 10,000 roots of 2 children each, added as the engine
// picker adds them (a root, then its children by parent key), expanded and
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

constexpr int Rows = 30000;
constexpr int Roots = 10000;
// Row steps scrolled per run; pages go through the whole list.
constexpr int RowSteps = 2000;

std::vector<int> Shuffled()
{
    std::vector<int> order(Rows);
    for (int i = 0; i < Rows; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    return order;
}

QString Cell(int row, int column)
{
    return QStringLiteral("row %1 column %2").arg(row, 5, 10, QLatin1Char('0')).arg(column);
}

void FillMultiList(MultiList& list, const std::vector<int>& order)
{
    list.ClearColumns();
    for (int c = 1; c <= 3; ++c)
        list.AddColumn(QStringLiteral("Column %1").arg(c));
    list.SetEnableRedraw(false);
    for (int row : order)
        list.AddItem(false, 0, {Cell(row, 1), Cell(row, 2), Cell(row, 3)});
    list.SetEnableRedraw(true);
}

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
    tree.sortItems(0, Qt::AscendingOrder);
    tree.setUpdatesEnabled(true);
}

// Moves the bar a row at a time, then a page at a time to the end, painting each step.
void ScrollThrough(QWidget& widget, QScrollBar& bar)
{
    QApplication::processEvents();
    bar.setValue(bar.minimum());
    for (int i = 0; i < RowSteps && bar.value() < bar.maximum(); ++i) {
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        widget.repaint();
    }
    bar.setValue(bar.minimum());
    while (bar.value() < bar.maximum()) {
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        widget.repaint();
    }
}

void BM_MultiListFill(benchmark::State& state)
{
    const std::vector<int> order = Shuffled();
    MultiList list;
    list.resize(400, 300);
    list.show();
    for (auto _ : state)
        FillMultiList(list, order);
}
BENCHMARK(BM_MultiListFill)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetFill(benchmark::State& state)
{
    const std::vector<int> order = Shuffled();
    QTreeWidget tree;
    tree.resize(400, 300);
    tree.show();
    for (auto _ : state)
        FillTreeWidget(tree, order);
}
BENCHMARK(BM_QTreeWidgetFill)->Unit(benchmark::kMillisecond);

void BM_MultiListScroll(benchmark::State& state)
{
    MultiList list;
    list.resize(400, 300);
    list.show();
    FillMultiList(list, Shuffled());
    for (auto _ : state)
        ScrollThrough(list, *list.VerticalScrollBar());
}
BENCHMARK(BM_MultiListScroll)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetScroll(benchmark::State& state)
{
    QTreeWidget tree;
    tree.resize(400, 300);
    tree.show();
    FillTreeWidget(tree, Shuffled());
    for (auto _ : state)
        ScrollThrough(tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetScroll)->Unit(benchmark::kMillisecond);

void BM_TreeListFillExpandCollapse(benchmark::State& state)
{
    TreeList tree;
    tree.resize(400, 300);
    tree.show();
    for (auto _ : state) {
        FillTreeList(tree);
        tree.ExpandAll();
        tree.CollapseAll();
    }
}
BENCHMARK(BM_TreeListFillExpandCollapse)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetTreeFillExpandCollapse(benchmark::State& state)
{
    QTreeWidget tree;
    tree.resize(400, 300);
    tree.show();
    for (auto _ : state) {
        tree.clear();
        QList<QTreeWidgetItem*> roots;
        for (int r = 0; r < Roots; ++r) {
            auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Engine %1").arg(r, 5, 10, QLatin1Char('0'))});
            for (int c = 0; c < 2; ++c)
                root->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("Option %1").arg(c)}));
            roots << root;
        }
        tree.addTopLevelItems(roots);
        tree.expandAll();
        tree.collapseAll();
    }
}
BENCHMARK(BM_QTreeWidgetTreeFillExpandCollapse)->Unit(benchmark::kMillisecond);

void BM_TreeListScroll(benchmark::State& state)
{
    TreeList tree;
    tree.resize(400, 300);
    tree.show();
    FillTreeList(tree);
    tree.ExpandAll();
    for (auto _ : state)
        ScrollThrough(tree, *tree.ScrollBar());
}
BENCHMARK(BM_TreeListScroll)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetTreeScroll(benchmark::State& state)
{
    QTreeWidget tree;
    tree.resize(400, 300);
    tree.show();
    QList<QTreeWidgetItem*> roots;
    for (int r = 0; r < Roots; ++r) {
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Engine %1").arg(r, 5, 10, QLatin1Char('0'))});
        for (int c = 0; c < 2; ++c)
            root->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("Option %1").arg(c)}));
        roots << root;
    }
    tree.addTopLevelItems(roots);
    tree.expandAll();
    for (auto _ : state)
        ScrollThrough(tree, *tree.verticalScrollBar());
}
BENCHMARK(BM_QTreeWidgetTreeScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

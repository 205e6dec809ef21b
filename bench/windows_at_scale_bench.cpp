// What a person waits on at 100,000 items, each step beside a plain Qt
// widget doing the same, so that each pair gives a ratio:
// - the keyword selection dialog opening with every keyword selected, and its
//   De-select All and Select All, against a QListWidget in multi-selection
//   mode filled, selected and cleared as a whole;
// - Collapse All and Expand All of a TreeList of 33,334 parents of two
//   children each (100,002 items) with the current row near the end, against
//   a QTreeWidget of the same tree with its current item there too;
// - one keystroke at the end of a keyword basket of 100,000 keywords, against
//   a QPlainTextEdit holding the same text.
// Every step ends painted (the windows are shown and repainted).
#include "keywords/keyword_basket_model.h"
#include "ui/controls/treelist.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/keywords/keyword_select_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int Items = 100000;
constexpr int Parents = Items / 3 + 1;

QStringList Keywords()
{
    QStringList keywords;
    keywords.reserve(Items);
    for (int i = 0; i < Items; ++i)
        keywords << QStringLiteral("keyword phrase %1").arg(i);
    return keywords;
}

const QString& KeywordText()
{
    static const QString text = Keywords().join(QStringLiteral("\r\n"));
    return text;
}

void Settle(QWidget& widget)
{
    widget.show();
    QApplication::processEvents();
    widget.repaint();
}

// --- the keyword selection dialog ---

void BM_KeywordSelectOpen(benchmark::State& state)
{
    for (auto _ : state) {
        KeywordSelectForm form(KeywordText(), 0);
        Settle(form);
        benchmark::DoNotOptimize(form.Model().SelectedCount());
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeywordSelectOpen)->Unit(benchmark::kMillisecond);

void BM_QListWidgetOpen(benchmark::State& state)
{
    const QStringList keywords = Keywords();
    for (auto _ : state) {
        QListWidget list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.addItems(keywords);
        list.selectAll();
        Settle(list);
        state.PauseTiming();
        list.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QListWidgetOpen)->Unit(benchmark::kMillisecond);

// De-select All, then Select All: the dialog's toggle button clicked twice.
void BM_KeywordSelectToggleAll(benchmark::State& state)
{
    KeywordSelectForm form(KeywordText(), 0);
    Settle(form);
    for (auto _ : state) {
        form.cmdToggleSelection()->click();
        form.repaint();
        form.cmdToggleSelection()->click();
        form.repaint();
    }
    if (form.Model().SelectedCount() != Items)
        state.SkipWithError("the selection did not come back");
}
BENCHMARK(BM_KeywordSelectToggleAll)->Unit(benchmark::kMillisecond);

void BM_QListWidgetToggleAll(benchmark::State& state)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItems(Keywords());
    list.selectAll();
    Settle(list);
    for (auto _ : state) {
        list.clearSelection();
        list.repaint();
        list.selectAll();
        list.repaint();
    }
}
BENCHMARK(BM_QListWidgetToggleAll)->Unit(benchmark::kMillisecond);

// --- the tree list ---

void FillTreeList(TreeList& tree)
{
    tree.SetEnableRedraw(false);
    tree.Clear();
    for (int r = 0; r < Parents; ++r) {
        const QString key = QStringLiteral("engine%1").arg(r);
        tree.AddItem(QStringLiteral("Engine %1").arg(r, 6, 10, QLatin1Char('0')), tree.Count(), key, {}, true, false,
                     true);
        for (int c = 0; c < 2; ++c)
            tree.AddItem(QStringLiteral("Option %1").arg(c), -1, key + QStringLiteral("/%1").arg(c), key);
    }
    tree.SetEnableRedraw(true);
    tree.SetCurrentIndex(tree.Count() - 3); // the last parent
}

void FillTreeWidget(QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> roots;
    roots.reserve(Parents);
    for (int r = 0; r < Parents; ++r) {
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("Engine %1").arg(r, 6, 10, QLatin1Char('0'))});
        root->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < 2; ++c)
            root->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("Option %1").arg(c)}));
        roots << root;
    }
    tree.addTopLevelItems(roots);
    tree.expandAll();
    tree.setCurrentItem(roots.constLast());
}

// Collapse All, then Expand All.
void BM_TreeListCollapseExpandAll(benchmark::State& state)
{
    TreeList tree;
    tree.resize(400, 300);
    FillTreeList(tree);
    Settle(tree);
    for (auto _ : state) {
        tree.CollapseAll();
        tree.repaint();
        tree.ExpandAll();
        tree.repaint();
    }
    if (tree.CurrentIndex() != tree.Count() - 3)
        state.SkipWithError("the current row left its item");
}
BENCHMARK(BM_TreeListCollapseExpandAll)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetCollapseExpandAll(benchmark::State& state)
{
    QTreeWidget tree;
    tree.resize(400, 300);
    FillTreeWidget(tree);
    Settle(tree);
    for (auto _ : state) {
        tree.collapseAll();
        tree.repaint();
        tree.expandAll();
        tree.repaint();
    }
}
BENCHMARK(BM_QTreeWidgetCollapseExpandAll)->Unit(benchmark::kMillisecond);

// --- one keystroke in a full keyword box ---

void TypeAtTheEnd(QPlainTextEdit& box, QChar letter)
{
    QTextCursor cursor = box.textCursor();
    cursor.movePosition(QTextCursor::End);
    box.setTextCursor(cursor);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&box, &release);
    box.repaint();
}

void BM_KeywordBasketKeystroke(benchmark::State& state)
{
    KeywordBasket basket(KeywordBasket::Layout::ReporterLayout);
    basket.resize(600, 400);
    basket.Model().SetText(KeywordText());
    Settle(basket);
    for (auto _ : state)
        TypeAtTheEnd(*basket.txtKeywords(), u'x');
    if (basket.KeywordCount() != Items)
        state.SkipWithError("the keywords were not counted");
}
BENCHMARK(BM_KeywordBasketKeystroke)->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditKeystroke(benchmark::State& state)
{
    QPlainTextEdit box;
    box.resize(600, 400);
    QString text = KeywordText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setPlainText(text);
    Settle(box);
    for (auto _ : state)
        TypeAtTheEnd(box, u'x');
}
BENCHMARK(BM_QPlainTextEditKeystroke)->Unit(benchmark::kMillisecond);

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

// The engine picker's logic at the size of a large catalogue: 2,000 engines,
// each reached by the submissions of three others (three reach rows each).
// Times building the catalogue, refilling the trees in each sort order, and a
// selection written and read back, first for the window-less model alone; then
// the picker control refilling its two trees from the same catalogue, against
// two bare QTreeWidgets given the same rows (the widget's ratio).
#include "controls/engine_catalogue.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEngines = 2000;

QString EngineName(int i) { return QStringLiteral("Engine %1").arg(i % kEngines, 4, 10, QLatin1Char('0')); }

QString EngineList()
{
    QStringList names;
    for (int i = 0; i < kEngines; ++i)
        names.append(EngineName(i));
    return names.join(QLatin1Char(','));
}

void LoadDefinitions()
{
    ConfigStore& store = GlobalModule::EngineConfig();
    store.Clear();
    store.Set(QStringLiteral("EngineList@Opal400"), EngineList());
    store.Set(QStringLiteral("RegionList"), QStringLiteral("All,Germany,France"));
    store.Set(QStringLiteral("VERSION"), QStringLiteral("1"));
    static const char* const regions[] = {"Global", "Germany", "France", "Global"};
    for (int i = 0; i < kEngines; ++i) {
        const QString key = CommonProcs::EngineKey(EngineName(i));
        store.Set(key + QStringLiteral("Type"), QString::number(1 + i % 3));
        store.Set(key + QStringLiteral("ImportanceTier"), QString::number(1 + i % 2));
        store.Set(key + QStringLiteral("Region"), QString::fromLatin1(regions[i % 4]));
        store.Set(key + QStringLiteral("AlexaRating"), QString::number((i * 7919) % 5000));
        store.Set(key + QStringLiteral("LinkPopularity"), QString::number((i * 104729) % 100000));
        // Submitting to the three engines after this one also lists this one.
        store.Set(key + QStringLiteral("SubmitterName"),
                  EngineName(i + 1) + QStringLiteral("\r\n") + EngineName(i + 2) + QStringLiteral("\r\n")
                      + EngineName(i + 3));
    }
    GlobalModule::ResetSubmitterNameTable();
}

std::unique_ptr<EngineCatalogue> Loaded()
{
    auto catalogue = std::make_unique<EngineCatalogue>();
    catalogue->ShowSubmittingIncludes = true;
    catalogue->DontPromptForFilteredEngines = true;
    QString list = EngineList();
    catalogue->InitEngines(list, QStringLiteral("Engine 0001,Engine 0500"), QStringLiteral("Search Engine,Directory,Paid"));
    return catalogue;
}

void BM_InitEngines(benchmark::State& state)
{
    for (auto _ : state) {
        auto catalogue = Loaded();
        benchmark::DoNotOptimize(catalogue->Rows(0).size());
    }
    state.SetItemsProcessed(state.iterations() * kEngines);
}
BENCHMARK(BM_InitEngines)->Unit(benchmark::kMillisecond);

// 0 alphabetical, 1 importance, 2 ranking, 3 link popularity.
void BM_RefillPerSortOrder(benchmark::State& state)
{
    auto catalogue = Loaded();
    catalogue->SetSortOrder(static_cast<EngineSortOrder>(state.range(0)));
    for (auto _ : state) {
        catalogue->RefreshEngineLists();
        benchmark::DoNotOptimize(catalogue->Rows(0).size() + catalogue->Rows(1).size());
    }
    state.SetItemsProcessed(state.iterations() * kEngines);
}
BENCHMARK(BM_RefillPerSortOrder)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SelEngineListRoundTrip(benchmark::State& state)
{
    auto catalogue = Loaded();
    QStringList every;
    for (int i = 0; i < kEngines; i += 2)
        every.append(EngineName(i));
    const QString list = every.join(QLatin1Char(','));
    for (auto _ : state) {
        catalogue->SetSelEngineList(list);
        benchmark::DoNotOptimize(catalogue->SelEngineList());
    }
    state.SetItemsProcessed(state.iterations() * kEngines);
}
BENCHMARK(BM_SelEngineListRoundTrip)->Unit(benchmark::kMillisecond);

// ---- the control against a bare tree widget ----

// The picker control on a shown window, filled once; each iteration refills
// both trees from the catalogue (the refill of the model included) and paints.
void BM_EngineListRefill(benchmark::State& state)
{
    QWidget host;
    host.resize(560, 380);
    auto* picker = new ::EngineList(&host);
    picker->SetShowSubmittingIncludes(true);
    picker->SetDontPromptForFilteredEngines(true);
    QString list = EngineList();
    picker->InitEngines(list, QStringLiteral("Engine 0001,Engine 0500"), QStringLiteral("Search Engine,Directory,Paid"));
    host.show();
    QApplication::processEvents();
    for (auto _ : state) {
        picker->Catalogue().RefreshEngineLists();
        picker->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(picker->Tree(0)->Count() + picker->Tree(1)->Count());
    }
    state.SetItemsProcessed(state.iterations() * kEngines);
}
BENCHMARK(BM_EngineListRefill)->Unit(benchmark::kMillisecond);

// Two bare QTreeWidgets of the same size given the same rows: engine rows
// with check boxes, reach rows under their engine.
void BM_BareTreeWidgetFill(benchmark::State& state)
{
    const auto catalogue = Loaded();
    QWidget host;
    host.resize(560, 380);
    std::array<QTreeWidget*, 2> trees{};
    for (size_t i = 0; i < trees.size(); ++i) {
        trees[i] = new QTreeWidget(&host);
        trees[i]->setHeaderHidden(true);
        trees[i]->setGeometry(8, 40, 240, 280);
        trees[i]->setVisible(i == 0);
    }
    host.show();
    QApplication::processEvents();
    for (auto _ : state) {
        for (size_t i = 0; i < trees.size(); ++i) {
            QTreeWidget* tree = trees[i];
            tree->setUpdatesEnabled(false);
            tree->clear();
            QTreeWidgetItem* parent = nullptr;
            for (const EngineRow& row : catalogue->Rows(static_cast<int>(i))) {
                if (row.kind == EngineRow::Kind::SubRow && parent) {
                    new QTreeWidgetItem(parent, QStringList{row.text});
                    continue;
                }
                parent = new QTreeWidgetItem(tree, QStringList{row.text});
                parent->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
                parent->setExpanded(row.expanded);
            }
            tree->setUpdatesEnabled(true);
        }
        host.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(trees[0]->topLevelItemCount() + trees[1]->topLevelItemCount());
    }
    state.SetItemsProcessed(state.iterations() * kEngines);
}
BENCHMARK(BM_BareTreeWidgetFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Nothing the picker reads or writes reaches a person's own settings.
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Prompt::SetUnattended(true);
    LoadDefinitions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

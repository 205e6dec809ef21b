// The engine picker's logic at the size of a large catalogue: 2,000 engines,
// each reached by the submissions of three others (three reach rows each).
// Times building the catalogue, refilling the trees in each sort order, and a
// selection written and read back. The window-less model alone: no widgets.
#include "controls/engine_catalogue.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <QTemporaryDir>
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

} // namespace

int main(int argc, char** argv)
{
    // Nothing the picker reads or writes reaches a person's own settings.
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", home.path().toUtf8());
    Prompt::SetUnattended(true);
    LoadDefinitions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

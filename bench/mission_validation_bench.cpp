// The check every start of a Reporter mission makes, on a mission of 30,000
// keywords (one in ten repeated) and one engine, the most searches a mission
// may ask for. BM_ValidateFormData runs the whole check on the window-less
// mission window (the keyword box tidied, counted and its repeats dropped
// through one hash pass, the results folder taken and let go again).
// BM_NaiveKeywordPass is the keyword part alone in the form that compares each
// accepted keyword with every later one, which is quadratic in the keyword
// count. The program prints the ratio naive / whole check at its end.
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_validation.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "platform/config_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Keywords = 30000;

QString KeywordText()
{
    QStringList lines;
    lines.reserve(Keywords);
    for (int i = 0; i < Keywords; ++i)
        lines << (i % 10 == 9 ? QStringLiteral("keyword phrase %1").arg(i - 9) : QStringLiteral("keyword phrase %1").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}

struct Setup {
    std::unique_ptr<MissionFormModel> window;
    QString keywords;

    void Build(const QString& home)
    {
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta"));
        const qint16 index = MissionModule::TakeMissionSlot();
        GlobalModule::MissionSlots()[index].FileName = QDir(home).filePath(QStringLiteral("bench.mis"));
        window = std::make_unique<MissionFormModel>(index);
        window->Init(index, false);
        MissionElements& e = window->Elements();
        e.SetText(QStringLiteral("cmbDomainName"), QStringLiteral("example.com"));
        e.SetText(QStringLiteral("MissionNameText"), QStringLiteral("Bench"));
        e.SetCheck(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"), 1);
        window->Picker().SetSelEngineList(QStringLiteral("Alpha"));
        e.SetCheck(QStringLiteral("chkDetail"), 1);
        e.SetText(QStringLiteral("MatchesText"), QStringLiteral("20"));
        e.SetText(QStringLiteral("TimeoutText"), QStringLiteral("30"));
        e.SetText(QStringLiteral("SimulText"), QStringLiteral("4"));
        e.SetText(QStringLiteral("txtTopPages"), QStringLiteral("0"));
        e.SetText(QStringLiteral("RetryText"), QStringLiteral("1"));
        e.SetText(QStringLiteral("WaitText"), QStringLiteral("5"));
        const QString results = QDir(home).filePath(QStringLiteral("Results"));
        QDir().mkpath(results);
        e.SetText(QStringLiteral("ResultsDirText"), results);
        window->MakeVisible();
        keywords = KeywordText();
    }
};

Setup* g_setup = nullptr;
double g_checkMs = 0;
double g_naiveMs = 0;

void BM_ValidateFormData(benchmark::State& state)
{
    MissionFormModel& window = *g_setup->window;
    bool passed = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.Elements().SetText(QStringLiteral("KeywordBasket1.KeywordsControl"), g_setup->keywords);
        state.ResumeTiming();
        passed = window.ValidateFormData() && passed;
        state.PauseTiming();
        window.UnlockResultsDirectory();
        state.ResumeTiming();
    }
    if (!passed)
        state.SkipWithError("the check refused the mission");
}
BENCHMARK(BM_ValidateFormData)->Unit(benchmark::kMillisecond)->Iterations(5);

// The keyword steps in their quadratic form: tidy, split, and keep a keyword
// only when no later one equals it trimmed.
void BM_NaiveKeywordPass(benchmark::State& state)
{
    qsizetype keptCount = 0;
    for (auto _ : state) {
        const QStringList lines = g_setup->keywords.split(QStringLiteral("\r\n"));
        QStringList accepted;
        for (const QString& line : lines) {
            const QString keyword = line.trimmed();
            if (!keyword.isEmpty())
                accepted << keyword;
        }
        QStringList kept;
        for (qsizetype i = 0; i < accepted.size(); ++i) {
            const QStringView mine = QStringView(accepted.at(i)).trimmed();
            bool later = false;
            for (qsizetype j = i + 1; j < accepted.size() && !later; ++j)
                later = QStringView(accepted.at(j)).trimmed() == mine;
            if (!later)
                kept << accepted.at(i);
        }
        keptCount = kept.size();
        benchmark::DoNotOptimize(keptCount);
    }
    state.counters["kept"] = double(keptCount);
}
BENCHMARK(BM_NaiveKeywordPass)->Unit(benchmark::kMillisecond)->Iterations(1);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double ms = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("BM_ValidateFormData") != std::string::npos)
                g_checkMs = ms;
            else if (run.benchmark_name().find("BM_NaiveKeywordPass") != std::string::npos)
                g_naiveMs = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    Prompt::SetBackend(std::make_shared<ScriptedPrompt>());

    auto setup = std::make_unique<Setup>();
    setup->Build(home.path());
    g_setup = setup.get();

    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_checkMs > 0 && g_naiveMs > 0)
        std::printf("%d keywords: whole check %.1f ms, quadratic keyword pass alone %.1f ms, ratio naive / check %.1f\n",
                    Keywords, g_checkMs, g_naiveMs, g_naiveMs / g_checkMs);
    g_setup = nullptr;
    setup.reset();
    Prompt::SetBackend(nullptr);
    return 0;
}

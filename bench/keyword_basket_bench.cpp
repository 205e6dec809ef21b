// The keyword basket's merge (DisplayKeywords) of 100,000 lines with 30 %
// repeats, case variants, Cyrillic and CJK lines, into an empty and a
// half-full basket, in the text layout (0) and the list layout (2), the model
// alone and the basket control showing the result, against a bare
// QSet<QString> pass that keeps first occurrences.
#include "keywords/keyword_basket_model.h"
#include "platform/prompt.h"
#include "ui/keywords/keyword_basket.h"

#include <QApplication>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

QStringList MakeLines(int count, int salt)
{
    static const QString stems[] = {QStringLiteral("red shoes"), QStringLiteral("обувь"), QStringLiteral("鞋子"),
                                    QStringLiteral("blue widgets")};
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 10 < 3 && i > 0) {
            lines.append(lines.at((i * 7919) % i)); // a repeat of an earlier line
            continue;
        }
        QString line = stems[i % 4] + QLatin1Char(' ') + QString::number(i) + QLatin1Char('-') + QString::number(salt);
        if (i % 17 == 0)
            line = line.toUpper(); // a case variant, a different keyword
        lines.append(line);
    }
    return lines;
}

const QString& Incoming()
{
    static const QString text = MakeLines(kLines, 1).join(QStringLiteral("\r\n"));
    return text;
}

// Half of the incoming lines are there already.
void FillHalf(KeywordBasketModel& basket)
{
    const QStringList present = MakeLines(kLines, 1).mid(0, kLines / 2);
    basket.DisplayKeywords(present.join(QStringLiteral("\r\n")), 0);
}

void BM_DisplayKeywords(benchmark::State& state)
{
    const int layout = int(state.range(0));
    const bool halfFull = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeywordBasketModel basket(layout);
        if (halfFull)
            FillHalf(basket);
        state.ResumeTiming();
        basket.DisplayKeywords(Incoming(), KeywordBasketModel::SourceResearch);
        benchmark::DoNotOptimize(basket.KeywordCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DisplayKeywords)
    ->ArgsProduct({{KeywordBasketModel::ReporterLayout, KeywordBasketModel::AnalysisLayout}, {0, 1}})
    ->ArgNames({"layout", "halfFull"})
    ->Unit(benchmark::kMillisecond);

// The same merge through the basket control, which shows what the model
// holds (the text box or the list) before the step ends.
void BM_BasketControlDisplayKeywords(benchmark::State& state)
{
    const int layout = int(state.range(0));
    const bool halfFull = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeywordBasket basket{KeywordBasket::Layout(layout)};
        basket.resize(600, 400);
        basket.show();
        if (halfFull)
            FillHalf(basket.Model());
        QApplication::processEvents();
        state.ResumeTiming();
        basket.Model().DisplayKeywords(Incoming(), KeywordBasketModel::SourceResearch);
        QApplication::processEvents();
        benchmark::DoNotOptimize(basket.KeywordCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BasketControlDisplayKeywords)
    ->ArgsProduct({{KeywordBasketModel::ReporterLayout, KeywordBasketModel::AnalysisLayout}, {0, 1}})
    ->ArgNames({"layout", "halfFull"})
    ->Unit(benchmark::kMillisecond);

// The floor: split, one QSet pass keeping first occurrences, join.
void BM_QSetFirstOccurrences(benchmark::State& state)
{
    const bool halfFull = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSet<QString> seen;
        QStringList kept;
        if (halfFull) {
            kept = MakeLines(kLines, 1).mid(0, kLines / 2);
            for (const QString& line : kept)
                seen.insert(line);
        }
        state.ResumeTiming();
        for (const QString& line : Incoming().split(QStringLiteral("\r\n"))) {
            if (!seen.contains(line)) {
                seen.insert(line);
                kept.append(line);
            }
        }
        benchmark::DoNotOptimize(kept.join(QStringLiteral("\r\n")));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_QSetFirstOccurrences)->Arg(0)->Arg(1)->ArgName("halfFull")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The merge into a full basket asks Append or Overwrite; unattended it appends.
    Prompt::SetUnattended(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// ExpandMacros with ten macro variables read from result pages of 100 KB and 500 KB.
#include "services/global_stores.h"
#include "platform/config_store.h"
#include "engines/macro_language.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Times the expansion of one definition whose references take their values out of a generated
// page. The count ties three parts together: the page holds that many marked values, the global
// store gets begin, end and strip strings for each, and the definition refers to each. The store
// must be filled before the first expansion.
constexpr int VariableCount = 10;

// A page of about kilobytes KB (UTF-16 characters) with the ten values spread
// over it, the last one near the end.
QString MakePage(int kilobytes)
{
    const QString filler = QStringLiteral("<div class=\"r\"><a href=\"http://www.example.test/page\">Example result "
                                          "title</a><span>snippet text of the listing, 2,340 words</span></div>\r\n");
    const qsizetype target = qsizetype(kilobytes) * 1024;
    QString page;
    page.reserve(target + 4096);
    int placed = 0;
    while (page.size() < target) {
        page += filler;
        // Dividing by one more than the count puts the last value before the end: for a target of
        // 102,400 they fall due at about 9,309, 18,618 and so on up to 93,090.
        const qsizetype due = target * (placed + 1) / (VariableCount + 1);
        if (placed < VariableCount && page.size() >= due) {
            page += QStringLiteral("<b id=\"v%1\">1,%2</b>").arg(placed).arg(100 + placed);
            ++placed;
        }
    }
    return page;
}

void DefineVariables()
{
    ConfigStore& store = GlobalModule::EngineConfig();
    store.Clear();
    for (int i = 0; i < VariableCount; ++i) {
        const QString key = QStringLiteral("BenchMacVarV%1").arg(i);
        // Differs from the page's tag in case and in writing each double quote as {A:34}.
        store.Set(key + QStringLiteral("BeginString"), QStringLiteral("<B ID={A:34}v%1{A:34}>").arg(i));
        store.Set(key + QStringLiteral("EndString"), QStringLiteral("</b>\r\n</div>"));
        // Without its comma 1,100 can serve as a number: V0 plus 10 is 1110, and V9, 1109, exceeds
        // 1000.
        store.Set(key + QStringLiteral("StripString"), QStringLiteral(","));
    }
}

QString Definition()
{
    QString text = QStringLiteral("http://search.test/q?start={FX:EVAL({@MacVar:V0}+10)}");
    for (int i = 1; i < VariableCount; ++i)
        text += QStringLiteral("&v%1={@MacVar:V%1}").arg(i);
    text += QStringLiteral("\r\n{FX:ISTRUE({@MacVar:V9} {>} 1000)}");
    return text;
}

void BM_ExpandMacros(benchmark::State& state)
{
    DefineVariables();
    const QString page = MakePage(static_cast<int>(state.range(0)));
    const QString text = Definition();
    bool allFound = false;
    QStringList errors;
    for (auto _ : state) {
        QString result = GlobalModule::ExpandMacros(text, page, QStringLiteral("Bench"), 3, &allFound,
                                                    QStringLiteral("bench"), &errors);
        benchmark::DoNotOptimize(result);
    }
    // Checked after the loop, so that it adds nothing to the measured time.
    if (!allFound || !errors.isEmpty())
        state.SkipWithError("a macro variable was not found");
    // The page's size counts UTF-16 units, hence the factor of two bytes each.
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * int64_t(sizeof(QChar)));
    state.SetLabel(QStringLiteral("%1 KB page").arg(state.range(0)).toStdString());
}

} // namespace

BENCHMARK(BM_ExpandMacros)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

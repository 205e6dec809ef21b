// A Reporter mission of 500 URLs (and 5,000) opened: the URL list filled from
// the record, each URL's unique text looked up as the save, the run and the
// mission check do, and the record written back. The window keeps the unique
// texts with a hash of each URL's first record; the reference is the array
// walk of the window's design, where every look-up walks the records from the
// first, so the opening costs time in the square of the URL count.
#include "reporter/mission_file.h"
#include "reporter/mission_transfer.h"
#include "reporter/url_list.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

MissionDataType MakeMission(int urls)
{
    QStringList list;
    QStringList texts;
    for (int i = 0; i < urls; ++i) {
        list << QStringLiteral("www.example-site.com/section-%1/page-%2.html").arg(i % 37).arg(i);
        texts << QStringLiteral("a phrase found only on page %1 of the site").arg(i);
    }
    MissionDataType mission;
    mission.SearchURLs = list.join(QStringLiteral("\r\n"));
    mission.SearchURLsUniqueStrings = texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    mission.SearchURLsCheck = 1;
    return mission;
}

// The URL tab of the window's design: the list, and the (URL, text) records
// walked from the first for every look-up.
struct WalkedUrlTab {
    QStringList list;
    QList<QPair<QString, QString>> records;
    qsizetype selected = -1;

    QString GetUniqueText(const QString& url) const
    {
        for (const auto& record : records)
            if (record.first == url)
                return record.second;
        return {};
    }
    void SetUniqueText(const QString& text)
    {
        const QString url = selected >= 0 ? list.at(selected) : QString();
        for (auto& record : records) {
            if (record.first == url) {
                record.second = text;
                return;
            }
        }
        records.append({url, text});
    }
    // AddURL: append, then select the first entry, whose click shows its text
    // and the box's change stores it back.
    void AddURL(const QString& url, const QString& text)
    {
        list.append(url);
        records.append({url, text});
        selected = 0;
        SetUniqueText(GetUniqueText(list.at(selected)));
    }
};

void BM_OpenMission(benchmark::State& state)
{
    const MissionDataType mission = MakeMission(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MissionElements form;
        MissionDataType record = mission;
        MissionModule::MissionDataToForm(record, form);
        MissionModule::FormToMissionData(form, record);
        benchmark::DoNotOptimize(record.SearchURLsUniqueStrings);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenMission)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The URL tab alone through the window's list: fill, then every look-up.
void BM_UrlTabHashed(benchmark::State& state)
{
    const QList<QPair<QString, QString>> pairs = MissionModule::SearchUrlPairs(MakeMission(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        MissionElements form;
        for (const auto& pair : pairs)
            form.AddURL(pair.first, pair.second);
        form.DisplayUniqueText();
        QString texts;
        for (const QString& url : form.Entries(QStringLiteral("lstURLs")))
            texts += form.GetUniqueText(url) + QStringLiteral("\r\n");
        benchmark::DoNotOptimize(texts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UrlTabHashed)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same through the array walk of the window's design.
void BM_UrlTabWalked(benchmark::State& state)
{
    const QList<QPair<QString, QString>> pairs = MissionModule::SearchUrlPairs(MakeMission(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        WalkedUrlTab tab;
        for (const auto& pair : pairs)
            tab.AddURL(pair.first, pair.second);
        QString texts;
        for (const QString& url : tab.list)
            texts += tab.GetUniqueText(url) + QStringLiteral("\r\n");
        benchmark::DoNotOptimize(texts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UrlTabWalked)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Nothing the transfer reads or writes reaches a person's own settings.
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    Prompt::SetUnattended(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

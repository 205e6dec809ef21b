// The page editor over a page of about 4 MB: Find Next pressed until the
// search goes back to the top, beside a plain QString::indexOf loop over the
// same text for the same word (case ignored); and loading the page into the
// editor (PageEditorFile::Load: read, decode, clean) beside reading and
// decoding the file alone. Cases: a rare and a frequent word, a word written
// as an entity, and a two-word phrase. And the same page as too large for the
// editor's box: Find Next for the rare word moving the 32000-character window
// through the whole page, beside the search of the whole text.
#include "critic/page_decoder.h"
#include "critic/itext_box.h"
#include "critic/page_editor_file.h"
#include "critic/page_editor_model.h"
#include "critic/page_editor_search.h"
#include "platform/prompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype PageBytes = 4 * 1024 * 1024;

// Paragraphs of ordinary markup; every 200th holds the rare word, every one
// the frequent word; every 10th an entity form and the phrase.
const QString& EditorBenchPage()
{
    static const QString page = [] {
        QString text = QStringLiteral("<html><head><title>Shop</title></head><body>\r\n");
        for (int i = 0; text.size() < PageBytes; ++i) {
            text += QStringLiteral("<p class=\"item\"><a href=\"/item%1.htm\">Item %1</a> shoes in many colours, ")
                        .arg(i);
            text += QStringLiteral("<img src=\"i%1.png\" alt=\"picture\"> sold here.</p>\r\n").arg(i);
            if (i % 10 == 0)
                text += QStringLiteral("<p>caf&eacute; and red  car</p>\r\n");
            if (i % 200 == 0)
                text += QStringLiteral("<p>zanzibar</p>\r\n");
        }
        return text + QStringLiteral("</body></html>");
    }();
    return page;
}

void FindNextToTheEnd(benchmark::State& state, const QString& keyword, bool phrase)
{
    const QString& text = EditorBenchPage();
    qint64 matches = 0;
    for (auto _ : state) {
        PageEditorSearch search;
        bool first = true;
        PageEditorSearch::Match match;
        matches = 0;
        PageEditorSearch::Options options;
        options.exactPhrase = phrase;
        while (search.SearchNext(text, keyword, options, first, match) == PageEditorSearch::Outcome::Found) {
            first = false;
            ++matches;
        }
        benchmark::DoNotOptimize(match);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

void IndexOfToTheEnd(benchmark::State& state, const QString& word)
{
    const QString& text = EditorBenchPage();
    qint64 matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
            ++matches;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

const QString& EditorBenchFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString name = dir.path() + QStringLiteral("/page.htm");
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(EditorBenchPage().toUtf8().replace("\r\n", "\n"));
        return name;
    }();
    return path;
}

void BM_LoadEditor(benchmark::State& state)
{
    for (auto _ : state) {
        QString text;
        PageEditorFile::Format format;
        PageEditorFile::Load(EditorBenchFile(), text, format);
        benchmark::DoNotOptimize(text);
    }
}

void BM_ReadAndDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(EditorBenchFile());
        file.open(QIODevice::ReadOnly);
        const PageDecoder::Result result = PageDecoder::Decode(file.readAll());
        benchmark::DoNotOptimize(result.text);
    }
}

// The editor's box without a widget.
class BenchTextBox : public ITextBox {
public:
    QString text;
    QString Text() const override { return text; }
    void SetText(const QString& t) override { text = t; }
    void Select(qint32, qint32) override {}
};

void BM_FindNextThroughWindows(benchmark::State& state)
{
    Prompt::SetUnattended(true); // the too-large notice is logged, not shown
    qint64 presses = 0;
    for (auto _ : state) {
        BenchTextBox box;
        PageEditorModel model(box);
        model.SetCapacity(1'000'000);
        model.LoadEditor(EditorBenchFile());
        presses = 0;
        while (model.FindNext(QStringLiteral("zanzibar"), {}) == PageEditorSearch::Outcome::Found)
            ++presses;
        benchmark::DoNotOptimize(box.text);
    }
    state.counters["matches"] = static_cast<double>(presses);
}

} // namespace

BENCHMARK_CAPTURE(FindNextToTheEnd, rare_word, QStringLiteral("zanzibar"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IndexOfToTheEnd, rare_word, QStringLiteral("zanzibar"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindNextToTheEnd, entity_word, QStringLiteral("caf\u00e9"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IndexOfToTheEnd, entity_word, QStringLiteral("caf&eacute;"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindNextToTheEnd, phrase, QStringLiteral("\"red car\""), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IndexOfToTheEnd, phrase, QStringLiteral("red  car"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindNextToTheEnd, frequent_word, QStringLiteral("colours"), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(IndexOfToTheEnd, frequent_word, QStringLiteral("colours"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextThroughWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The deep-search CSV rows of 1,000 analysed pages, written through the row
// layer, against the same bytes written through one buffered QFile.
#include "core/file.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/app_identity.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks loop over this count and report it as their items, so their items per second are
// pages per second and can be compared directly.
constexpr int Pages = 1000;

// A page with the usual areas: matches in some, words in all; each area has
// its totals area with the same run.
void FillPage(CCriticAnalyzer& analyzer)
{
    // Two words, to agree with the phrase "blue widgets" that Request puts into each page's
    // request.
    analyzer.SetSearchWordCount(2);
    CCriticDocument& main = analyzer.Documents().MainDocument();
    const qint32 types[] = {CriticArea::Title,   CriticArea::MetaKeywords, CriticArea::MetaDescription,
                            CriticArea::Heading, CriticArea::LinkText,     CriticArea::Alt,
                            CriticArea::Comment, CriticArea::BodyText};
    int i = 0;
    for (const qint32 type : types) {
        for (const qint32 areaType : {type, type | CriticArea::PromTotals}) {
            CCriticDocumentAreaDetail* run = main.Areas().Item(areaType)->Details().Add();
            // The word count grows with the type's place in the list: 10 for Title (i = 0), 30 for
            // MetaKeywords, up to 150 for BodyText (i = 7).
            run->WordCount = float(10 + i * 20);
            run->FullMatchCount = float(i % 2);
            run->InBody = type == CriticArea::BodyText;
            // Only the odd places have a match, and so a position: MetaKeywords has 30 words and
            // gets 28 points.
            if (i % 2)
                run->WordPositions().Add()->SetProminencePoints(qint32(run->WordCount) - 2);
        }
        // Advanced once per type, not per area, so that an area and its totals area get equal
        // numbers.
        ++i;
    }
}

CAnalyzerInfo Request(int p)
{
    CAnalyzerInfo request;
    request.Page_Summarize = 1;
    request.Page_SearchEngine = QStringLiteral("Alpha");
    request.Page_SearchKeywords = QStringLiteral("blue widgets");
    // Positions run from 1 to 60 and start again: page 60 gives 60, page 61 gives 1.
    request.Page_SearchPosition = (p - 1) % 60 + 1;
    request.Page_URLIn = request.Page_OriginalLocation = QStringLiteral("http://p%1.test/index.html").arg(p);
    request.Page_FilePath_Name = QStringLiteral("pages/%1.htm").arg(p);
    return request;
}

// The directory is deleted with this object, so it has to outlive the files a benchmark writes in
// it.
struct Home {
    QTemporaryDir dir;
    Home()
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
    }
};

void BM_RowLayer(benchmark::State& state)
{
    Home home;
    CCriticAnalyzer analyzer;
    FillPage(analyzer);
    CCriticDocuments& docs = analyzer.Documents();
    DeepSearchState& deep = DeepSearchState::Instance();
    qint64 bytes = 0;
    for (auto _ : state) {
        // The reference taken before the loop is used again after this call, which relies on Reset
        // keeping the same object. The export file is set afterwards, on the state just reset.
        DeepSearchState::Reset();
        const QString path = home.dir.filePath(QStringLiteral("rows.csv"));
        QFile::remove(path);
        deep.ExportFile = std::make_shared<CFile>();
        deep.ExportFile->OpenFile(path, CFile::ModeTextWrite);
        AnalysisFlags::Instance().g_bDeepSearchExportOpen = true;
        AnalysisFlags::Instance().g_bDeepSearchRunning = true;
        for (int p = 1; p <= Pages; ++p) {
            CAnalyzerInfo request = Request(p);
            ModAnalyzer::ExportAnalysedPage(request, docs, 2, nullptr);
        }
        // Closed before the size is read, so that no row still waiting in a buffer is missed; the
        // closing is part of the time measured.
        deep.ExportFile->CloseFile();
        bytes = QFileInfo(path).size();
    }
    // The size of the last iteration's file, not a sum over the iterations.
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_RowLayer)->Unit(benchmark::kMillisecond);

// The same bytes through one buffered QFile: the floor of any row writer.
void BM_BufferedFile(benchmark::State& state)
{
    Home home;
    CCriticAnalyzer analyzer;
    FillPage(analyzer);
    CCriticDocuments& docs = analyzer.Documents();
    DeepSearchState& deep = DeepSearchState::Instance();
    DeepSearchState::Reset();
    const QString rows = home.dir.filePath(QStringLiteral("rows.csv"));
    deep.ExportFile = std::make_shared<CFile>();
    deep.ExportFile->OpenFile(rows, CFile::ModeTextWrite);
    AnalysisFlags::Instance().g_bDeepSearchExportOpen = true;
    AnalysisFlags::Instance().g_bDeepSearchRunning = true;
    // The rows are made once, outside the timed loop, so only plain writing is measured below.
    for (int p = 1; p <= Pages; ++p) {
        CAnalyzerInfo request = Request(p);
        ModAnalyzer::ExportAnalysedPage(request, docs, 2, nullptr);
    }
    deep.ExportFile->CloseFile();
    QFile source(rows);
    source.open(QIODevice::ReadOnly);
    // Splitting drops the line ends, which is why the loop writes one after each line.
    const QList<QByteArray> lines = source.readAll().split('\n');
    for (auto _ : state) {
        QFile out(home.dir.filePath(QStringLiteral("plain.csv")));
        // Truncating lets every iteration start from an empty file under the same name.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QByteArray& line : lines) {
            out.write(line);
            out.write("\n");
        }
        out.close();
    }
    state.SetItemsProcessed(state.iterations() * Pages);
}
BENCHMARK(BM_BufferedFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

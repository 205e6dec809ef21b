// The site spider's link scan of one page of about 1 MB holding 5,000 links and
// 200 script blocks, beside one case-blind search for "<a" over the same text.
#include "submitter/c_spider.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QString SpiderBenchPage()
{
    QString page = QStringLiteral("<html><head><title>Links</title></head><body>\n");
    for (int i = 0; i < 5000; ++i) {
        page += QStringLiteral("<p>Some words about the page before its link, in a paragraph of text.</p>"
                               "<a class=\"nav\" href=\"dir%1/page%2.htm#part\">Page %2</a>\n")
                    .arg(i % 40)
                    .arg(i);
        if (i % 25 == 0)
            page += QStringLiteral("<script>var x%1 = '<a href=\"hidden%1.htm\">';</script>\n").arg(i);
    }
    const QString filler = QStringLiteral("<div class=\"filler\">Plain text of the page without any links. </div>\n");
    while (page.size() < 1024 * 1024)
        page += filler;
    return page + QStringLiteral("</body></html>");
}

const QString& Page()
{
    static const QString page = SpiderBenchPage();
    return page;
}

void BM_SpiderPageLinks(benchmark::State& state)
{
    CSpider spider;
    for (auto _ : state) {
        const QStringList links = spider.PageLinks(Page(), QStringLiteral("host.example/index.htm"));
        benchmark::DoNotOptimize(links.size());
        if (links.size() != 5000)
            state.SkipWithError("wrong number of links");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Page().size() * 2);
}
BENCHMARK(BM_SpiderPageLinks)->Unit(benchmark::kMillisecond);

void BM_SearchForAnchors(benchmark::State& state)
{
    for (auto _ : state) {
        qsizetype count = 0;
        for (qsizetype at = Page().indexOf(QStringLiteral("<a"), 0, Qt::CaseInsensitive); at >= 0;
             at = Page().indexOf(QStringLiteral("<a"), at + 1, Qt::CaseInsensitive))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Page().size() * 2);
}
BENCHMARK(BM_SearchForAnchors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Result pages of the fixture engines: the extraction of the listings and the
// judgement of each page (retry, next page, servers busy) end on any page and
// never fail with an error.
#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/next_page.h"
#include "engines/result_extraction.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"
#include "tests/support/engine_fixtures.h"

// The results of both calls are dropped: a run fails only when an AppError gets out or the process
// crashes. The first byte picks the engine and the rest is the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    // Loaded on the first input and kept for the life of the process, since the fuzzer calls this
    // function many times.
    static const bool loaded = LoadEngineFixtures();
    if (!loaded)
        FuzzFail("the fixture engines do not load");
    if (size == 0)
        return 0;
    static const QStringList engines = {QStringLiteral("Alpha Search"), QStringLiteral("Beta Find"),
                                        QStringLiteral("Gamma Soap"), QStringLiteral("Delta Legacy"),
                                        QStringLiteral("Test")};
    // The remainder keeps the index inside the list for any byte: with five engines, 7 picks index
    // 2, "Gamma Soap".
    const QString engine = engines.at(data[0] % engines.size());
    const QByteArray page(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        EngineClass search;
        search.SetEngineName(engine);
        search.SetKeyword(QStringLiteral("blue widgets"));
        search.SetNumMatches(30);
        search.SetEndOfPageString(QStringLiteral("</HTML>"));
        search.SetSearchURL(QStringLiteral("http://t.test/s/find?q=blue+widgets"));
        // The marker goes before the fuzzed bytes, so the file begins with it whatever the input
        // holds.
        const QString file = FuzzFile(QStringLiteral("kw-search-M1.htm"),
                                      MissionModule::UnparsedPageStartMarker.toLatin1() + page);
        CEngineConfig config;
        config.Initialize(search.PackName());
        (void)MissionModule::ExtractContentFromFile(search, file, config);

        // The next-page search gets the page as text decoded from UTF-8, without the marker that
        // the file carries.
        MissionModule2::NextPageArgs args;
        args.baseAddress = search.SearchURL();
        args.domainName = QStringLiteral("example.test");
        (void)MissionModule2::CompleteFile_NextPageText(search, QString::fromUtf8(page), args);
    } catch (const AppError& error) {
        FuzzFail("an error escaped the extraction", error.Description());
    }
    return 0;
}

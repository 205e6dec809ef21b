// The window-less Build Page command against the least a page build can be:
// one pass over the same template with the final values, saved whole by hand
// the way the program's saver puts every page on the disk (written to a fresh
// temporary file beside it, fdatasync, renamed over the page).
//
// After the Google Benchmark cases it prints the build's CPU for N and 10 N
// pages (with the optimized-pages list and the last used values, as a person's
// build writes them), each against the fill saved by hand, and the growth from
// N to 10 N pages: interleaved rounds, medians and spreads. Every round starts
// from an empty data folder and output folder.
//
//   bench_page_builder_bench [--benchmark_filter=...] [--pages N] [--rounds R]

#include "builder/build_page_command.h"
#include "builder/generator_entries.h"
#include "builder/generator_mission_file.h"
#include "builder/igenerator_form.h"
#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

class BenchForm : public IGeneratorForm {
public:
    GeneratorEntries& Entries() override { return m_entries; }
    GeneratorEntries m_entries;
};

const char* const kPlaceholders[] = {"{comment}", "{title}", "{metakeywords}", "{metadescription}",
                                     "{backgroundcolor}", "{textcolor}", "{heading}", "{image}", "{alttag}",
                                     "{keywordlist}", "{year}", "{url}", "{company}", "{linktext}", "{body}",
                                     "{keyword1}", "{KEYWORD2}", "{Keyword3}", "{keyword4}", "{Keyword7}"};

struct Home {
    QTemporaryDir dir;
    QString smallTemplate;
    QString largeTemplate;
    QStringList missions;

    Home()
    {
        qputenv("RANKWRIGHT_HOME", QFile::encodeName(dir.path()));
        AppIdentity::Reset();
        GlobalModule::ResetGlobalState();
        Prompt::SetBackend(std::make_shared<ScriptedPrompt>());
        for (CDataStore* store : {&GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()}) {
            store->AddRecord(QStringLiteral("Generic Search Engine"));
            store->SetRecordValue(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("3"));
            store->SetRecordValue(QStringLiteral("Comment Frequency"), QStringLiteral("1"));
            store->SetRecordValue(QStringLiteral("Alt Frequency"), QStringLiteral("1"));
            store->SetRecordValue(QStringLiteral("Link Text Frequency"), QStringLiteral("1"));
        }
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        QByteArray small = "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\">{title}{metakeywords}"
                           "{metadescription}{comment}</head>\r\n<body>";
        for (const char* p : kPlaceholders)
            small += QByteArray("<p>") + p + "</p>\r\n";
        small += "</body></html>";
        smallTemplate = Write(QStringLiteral("small.htm"), small);
        QByteArray large;
        large.reserve(1 << 20);
        while (large.size() < (1 << 20) - 2048) {
            for (const char* p : kPlaceholders)
                large += QByteArray("<p>") + p + "</p>\r\n";
        }
        largeTemplate = Write(QStringLiteral("large.htm"), large);
        for (int m = 0; m < 10; ++m) {
            GeneratorEntries e;
            e.DomainName = QStringLiteral("site%1.example.com").arg(m);
            e.OutputDirectory = dir.filePath(QStringLiteral("out/"));
            e.PageName = QStringLiteral("page%1.htm").arg(m);
            e.SearchEngine = QStringLiteral("Generic Search Engine");
            e.KeywordsText = QStringLiteral("blue widgets %1\r\ncheap gadgets\r\nred tools\r\ngreen things").arg(m);
            e.Title = QStringLiteral("Blue Widgets %1").arg(m);
            e.Heading = e.Title;
            e.CompanyName = QStringLiteral("Acme & Sons");
            e.Body = QStringLiteral("We sell blue widgets %1 & more.\r\n\r\nSecond <b>paragraph</b>.").arg(m);
            e.URL = QStringLiteral("http://site%1.example.com/").arg(m);
            e.LinkingText = QStringLiteral("Home");
            e.Prompt = {0, 3, 1, 1, 1, 1, 1, 1};
            e.Template = smallTemplate;
            e.TitleModified = e.HeadingModified = e.LinkTextModified = true;
            const QString path = dir.filePath(QStringLiteral("mission%1.gmis").arg(m));
            GeneratorMissionFile::Write(e, path);
            missions << path;
        }
    }

    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
};

Home& TheHome()
{
    static Home home;
    return home;
}

// Builds pages 0 to pages - 1, each of the next mission in turn; false when
// one was refused.
bool BuildPages(const QString& templatePath, int pages, bool writeStores)
{
    Home& home = TheHome();
    BenchForm form;
    for (int i = 0; i < pages; ++i) {
        GeneratorMissionFile::Read(home.missions.at(i % home.missions.size()), form.m_entries, false);
        form.m_entries.Template = templatePath;
        form.m_entries.PageName = QStringLiteral("built%1.htm").arg(i);
        form.m_entries.AddPage = 1;
        BuildPageCommand command(form);
        command.SetWriteStores(writeStores);
        if (command.Run() != BuildPageCommand::Outcome::Built)
            return false;
    }
    return true;
}

// state.range(0): with the stores (1) or without (0)
void BM_BuildPageCommandOn1MBTemplate(benchmark::State& state)
{
    for (auto _ : state) {
        if (!BuildPages(TheHome().largeTemplate, 1, state.range(0) != 0))
            state.SkipWithError("a build was refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildPageCommandOn1MBTemplate)->Arg(0)->Unit(benchmark::kMillisecond);

// The plain fill: one pass, each placeholder looked up once, the final texts
// of one build.
QHash<QString, QString> FinalValues()
{
    QHash<QString, QString> values;
    values.insert(QStringLiteral("{comment}"), QStringLiteral("<!-- blue widgets 0, cheap gadgets, red tools, green things -->"));
    values.insert(QStringLiteral("{title}"), QStringLiteral("<TITLE>Blue Widgets 0</TITLE>"));
    values.insert(QStringLiteral("{metakeywords}"),
                  QStringLiteral("<META NAME=\"keywords\" content=\"blue widgets 0, cheap gadgets, red tools, green things, "
                                 "BLUE WIDGETS 0, CHEAP GADGETS, RED TOOLS, GREEN THINGS, Blue Widgets 0, Cheap Gadgets, "
                                 "Red Tools, Green Things\">"));
    values.insert(QStringLiteral("{metadescription}"),
                  QStringLiteral("<META NAME=\"description\" content=\"We sell blue widgets 0 &amp; more.\">"));
    values.insert(QStringLiteral("{backgroundcolor}"), QStringLiteral("FFFFFF"));
    values.insert(QStringLiteral("{textcolor}"), QStringLiteral("000000"));
    values.insert(QStringLiteral("{heading}"), QStringLiteral("<H1 align=\"center\">Blue Widgets 0</H1>"));
    values.insert(QStringLiteral("{image}"), QString());
    values.insert(QStringLiteral("{alttag}"), QStringLiteral("ALT=\"blue widgets 0, cheap gadgets, red tools, green things\""));
    values.insert(QStringLiteral("{keywordlist}"),
                  QStringLiteral("<UL>\r\n<LI><A HREF=\"http://site0.example.com/\">blue widgets 0</A></LI><LI><A "
                                 "HREF=\"http://site0.example.com/\">cheap gadgets</A></LI><LI><A "
                                 "HREF=\"http://site0.example.com/\">red tools</A></LI><LI><A "
                                 "HREF=\"http://site0.example.com/\">green things</A></LI></UL>"));
    values.insert(QStringLiteral("{year}"), QStringLiteral("2026"));
    values.insert(QStringLiteral("{url}"), QStringLiteral("http://site0.example.com/"));
    values.insert(QStringLiteral("{company}"), QStringLiteral("Acme &amp; Sons"));
    values.insert(QStringLiteral("{linktext}"), QStringLiteral("Home"));
    values.insert(QStringLiteral("{body}"), QStringLiteral("<P>We sell <A HREF=\"http://site0.example.com/\">blue widgets 0</A> "
                                                          "&amp; more.</P>\r\n<P>Second <b>paragraph</b>.</P>\r\n"));
    values.insert(QStringLiteral("{keyword1}"), QStringLiteral("blue widgets 0"));
    values.insert(QStringLiteral("{KEYWORD2}"), QStringLiteral("CHEAP GADGETS"));
    values.insert(QStringLiteral("{Keyword3}"), QStringLiteral("Red Tools"));
    values.insert(QStringLiteral("{keyword4}"), QStringLiteral("green things"));
    values.insert(QStringLiteral("{Keyword7}"), QString());
    return values;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + put, size_t(bytes.size() - put));
        if (n <= 0)
            return false;
        put += n;
    }
    return true;
}

// The bytes saved whole as the file at path, by hand, as the program's saver
// does it: a fresh temporary file beside it, written, fdatasync, renamed over
// the file.
bool SaveByHand(const QByteArray& path, const QByteArray& bytes)
{
    static unsigned round = 0;
    const QByteArray temporary = path + '.' + QByteArray::number(++round);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes);
    const bool synced = ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && synced && closed && ::rename(temporary.constData(), path.constData()) == 0;
}

// The same with the temporary file made without a name (O_TMPFILE) and named
// once synced (linkat), as the program's saver does where the file system
// allows.
bool SaveByHandUnnamed(const QByteArray& path, const QByteArray& bytes)
{
    static unsigned round = 0;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(".");
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes);
    const bool synced = ::fdatasync(fd) == 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const QByteArray temporary = path + '.' + QByteArray::number(++round);
    const bool named = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0;
    const bool renamed = named && ::rename(temporary.constData(), path.constData()) == 0;
    const bool closed = ::close(fd) == 0;
    return written && synced && renamed && closed;
}

// Fills pages 0 to pages - 1 from the template, each saved by hand.
bool PlainFills(const QString& templatePath, int pages, bool unnamed = false)
{
    Home& home = TheHome();
    static const QHash<QString, QString> values = FinalValues();
    bool saved = true;
    for (int i = 0; i < pages; ++i) {
        QFile in(templatePath);
        in.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(in.readAll());
        QString page;
        page.reserve(text.size() * 2);
        qsizetype at = 0;
        while (at < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('{'), at);
            if (open < 0) {
                page += QStringView(text).mid(at);
                break;
            }
            page += QStringView(text).mid(at, open - at);
            const qsizetype close = text.indexOf(QLatin1Char('}'), open);
            const auto it = close < 0 ? values.constEnd() : values.constFind(text.mid(open, close - open + 1));
            if (it == values.constEnd()) {
                page += QLatin1Char('{');
                at = open + 1;
            } else {
                page += *it;
                at = close + 1;
            }
        }
        page += QStringLiteral("\r\n");
        const QString out = home.dir.filePath(QStringLiteral("out/plain%1.htm").arg(i));
        saved = (unnamed ? SaveByHandUnnamed : SaveByHand)(QFile::encodeName(out), page.toUtf8()) && saved;
    }
    return saved;
}

void BM_PlainFillOn1MBTemplate(benchmark::State& state)
{
    for (auto _ : state) {
        if (!PlainFills(TheHome().largeTemplate, 1))
            state.SkipWithError("a save failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFillOn1MBTemplate)->Unit(benchmark::kMillisecond);

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Empties the data folder's lists and the output folder: every round builds
// onto nothing, as a new user's first pages.
void StartAfresh()
{
    Home& home = TheHome();
    QDir out(home.dir.filePath(QStringLiteral("out")));
    out.removeRecursively();
    QDir().mkpath(out.path());
    QDir data(GlobalModule::DataFolder());
    for (const QString& name : data.entryList({QStringLiteral("Keyword-*"), QStringLiteral("scdata40.dat*")}, QDir::Files))
        data.remove(name);
    // What the removals and the round before left for the disk is done before
    // the next is timed, so that no side pays for the other's writes.
    ::sync();
}

struct Timing {
    double cpu = 0;
    double wall = 0;
};

template <typename Work>
Timing Timed(Work work)
{
    StartAfresh();
    const double cpu = CpuSeconds();
    const double wall = WallSeconds();
    if (!work()) {
        std::fprintf(stderr, "a build was refused or a save failed\n");
        std::exit(1);
    }
    return {CpuSeconds() - cpu, WallSeconds() - wall};
}

void PrintRatios(int pages, int rounds)
{
    const QString& small = TheHome().smallTemplate;
    std::vector<double> build1, build10, hand1, hand10, bare1, bare10, ratio1, ratio10, growth, handGrowth, bareRatio10;
    std::vector<double> buildWall10, handWall10, unnamed10, unnamedRatio10;
    for (int round = 0; round < rounds; ++round) {
        // Each round in another order, so neither side always runs on a cache
        // the other warmed or a disk the other left busy.
        const bool handFirst = round % 2 == 1;
        Timing b1, h1, b10, h10, n1, n10, u10;
        const auto one = [&] {
            if (handFirst)
                h1 = Timed([&] { return PlainFills(small, pages); });
            b1 = Timed([&] { return BuildPages(small, pages, true); });
            n1 = Timed([&] { return BuildPages(small, pages, false); });
            if (!handFirst)
                h1 = Timed([&] { return PlainFills(small, pages); });
        };
        const auto ten = [&] {
            if (handFirst)
                h10 = Timed([&] { return PlainFills(small, 10 * pages); });
            b10 = Timed([&] { return BuildPages(small, 10 * pages, true); });
            n10 = Timed([&] { return BuildPages(small, 10 * pages, false); });
            u10 = Timed([&] { return PlainFills(small, 10 * pages, true); });
            if (!handFirst)
                h10 = Timed([&] { return PlainFills(small, 10 * pages); });
        };
        if (round % 2 == 0) {
            one();
            ten();
        } else {
            ten();
            one();
        }
        build1.push_back(b1.cpu);
        build10.push_back(b10.cpu);
        hand1.push_back(h1.cpu);
        hand10.push_back(h10.cpu);
        bare1.push_back(n1.cpu);
        bare10.push_back(n10.cpu);
        ratio1.push_back(b1.cpu / h1.cpu);
        ratio10.push_back(b10.cpu / h10.cpu);
        bareRatio10.push_back(n10.cpu / h10.cpu);
        growth.push_back(b10.cpu / b1.cpu);
        handGrowth.push_back(h10.cpu / h1.cpu);
        unnamed10.push_back(u10.cpu);
        unnamedRatio10.push_back(u10.cpu / h10.cpu);
        buildWall10.push_back(b10.wall);
        handWall10.push_back(h10.wall);
        std::fprintf(stderr, "round %d: build %d %.3f s, %d %.3f s; by hand %.3f s, %.3f s CPU\n", round + 1, pages,
                     b1.cpu, 10 * pages, b10.cpu, h1.cpu, h10.cpu);
    }
    const auto show = [](const char* what, const std::vector<double>& values, const char* unit) {
        const Spread s = SpreadOf(values);
        std::printf("  %-58s %8.3f%s [%.3f..%.3f]\n", what, s.median, unit, s.low, s.high);
    };
    std::printf("\nBuild Page command, CPU of the process, %d interleaved rounds (median [lowest..highest]):\n",
                rounds);
    std::printf("  pages saved by hand: the same fill, a fresh temporary file, fdatasync, rename\n");
    const QByteArray n = QByteArray::number(pages);
    const QByteArray n10 = QByteArray::number(10 * pages);
    show(("build " + n + " pages, with the stores (s)").constData(), build1, " s");
    show(("build " + n10 + " pages, with the stores (s)").constData(), build10, " s");
    show(("build " + n + " pages, without the stores (s)").constData(), bare1, " s");
    show(("build " + n10 + " pages, without the stores (s)").constData(), bare10, " s");
    show(("by hand " + n + " pages (s)").constData(), hand1, " s");
    show(("by hand " + n10 + " pages (s)").constData(), hand10, " s");
    show(("by hand, unnamed temporary (O_TMPFILE, linkat), " + n10 + " pages (s)").constData(), unnamed10, " s");
    show(("by hand unnamed / named temporary, " + n10 + " pages").constData(), unnamedRatio10, "x");
    show(("build / by hand, " + n + " pages").constData(), ratio1, "x");
    show(("build / by hand, " + n10 + " pages").constData(), ratio10, "x");
    show(("build without the stores / by hand, " + n10 + " pages").constData(), bareRatio10, "x");
    show("growth of the build, 10x the pages", growth, "x");
    show("growth by hand, 10x the pages", handGrowth, "x");
    show(("wall: build " + n10 + " pages (s)").constData(), buildWall10, " s");
    show(("wall: by hand " + n10 + " pages (s)").constData(), handWall10, " s");
}

// The value of --name N among the arguments (taken out of them), or fallback.
int TakeOption(int& argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const int value = std::atoi(argv[i + 1]);
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            return value > 0 ? value : fallback;
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pages = TakeOption(argc, argv, "--pages", 100);
    const int rounds = TakeOption(argc, argv, "--rounds", 7);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios(pages, rounds);
    return 0;
}

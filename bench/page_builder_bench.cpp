// The window-less Build Page command against the least a page build can be:
// one pass over the same template with the final values, saved whole by hand
// the way the program's saver puts every page on the disk (written to a fresh
// temporary file beside it, fdatasync, renamed over the page).
//
// After the Google Benchmark cases it prints the build's CPU for N and 10 N
// pages (with the optimized-pages list and the last used values, as a person's
// build writes them), each against the fill saved by hand, and the growth from
// N to 10 N pages: rounds in turn, each page made by the build and by hand one
// after the other, medians and spreads. Every run starts from an empty data
// folder and output folder.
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
            // One site's pages: its optimized-pages list holds every page built.
            e.DomainName = QStringLiteral("www.example.com");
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

// Builds page i of the next mission in turn, its name telling whether the
// stores were written; false when it was refused.
bool BuildPage(BenchForm& form, const QString& templatePath, int i, bool writeStores)
{
    Home& home = TheHome();
    GeneratorMissionFile::Read(home.missions.at(i % home.missions.size()), form.m_entries, false);
    form.m_entries.Template = templatePath;
    form.m_entries.PageName = (writeStores ? QStringLiteral("built%1.htm") : QStringLiteral("bare%1.htm")).arg(i);
    form.m_entries.AddPage = 1;
    BuildPageCommand command(form);
    command.SetWriteStores(writeStores);
    return command.Run() == BuildPageCommand::Outcome::Built;
}

// state.range(0): with the stores (1) or without (0)
void BM_BuildPageCommandOn1MBTemplate(benchmark::State& state)
{
    BenchForm form;
    for (auto _ : state) {
        if (!BuildPage(form, TheHome().largeTemplate, 0, state.range(0) != 0))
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

// Fills page i from the template and saves it by hand.
bool PlainFill(const QString& templatePath, int i, bool unnamed)
{
    Home& home = TheHome();
    static const QHash<QString, QString> values = FinalValues();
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
    const QString out =
        home.dir.filePath((unnamed ? QStringLiteral("out/unnamed%1.htm") : QStringLiteral("out/plain%1.htm")).arg(i));
    return (unnamed ? SaveByHandUnnamed : SaveByHand)(QFile::encodeName(out), page.toUtf8());
}

void BM_PlainFillOn1MBTemplate(benchmark::State& state)
{
    for (auto _ : state) {
        if (!PlainFill(TheHome().largeTemplate, 0, false))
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

// What one run of pages costs each of the four ways, page by page in turn:
// the build with the stores, the build without them, the fill saved by hand
// with a named temporary file and with an unnamed one. Each page is made the
// four ways one after another, in an order that turns with the page, so all
// four meet the same disk, however busy others make it.
enum Way { Build, Bare, Hand, Unnamed, Ways };

struct Run {
    double cpu[Ways] = {};
    double wall[Ways] = {};
};

Run RunPages(int pages)
{
    StartAfresh();
    const QString& small = TheHome().smallTemplate;
    BenchForm form;
    Run run;
    for (int i = 0; i < pages; ++i) {
        for (int k = 0; k < Ways; ++k) {
            const int way = (i + k) % Ways;
            const double cpu = CpuSeconds();
            const double wall = WallSeconds();
            const bool done = way == Build  ? BuildPage(form, small, i, true)
                              : way == Bare ? BuildPage(form, small, i, false)
                                            : PlainFill(small, i, way == Unnamed);
            run.cpu[way] += CpuSeconds() - cpu;
            run.wall[way] += WallSeconds() - wall;
            if (!done) {
                std::fprintf(stderr, "a build was refused or a save failed\n");
                std::exit(1);
            }
        }
    }
    return run;
}

void PrintRatios(int pages, int rounds)
{
    std::vector<double> build1, build10, hand1, hand10, bare1, bare10, unnamed10;
    std::vector<double> ratio1, ratio10, bareRatio10, unnamedRatio10, growth, handGrowth, heldGrowth;
    std::vector<double> buildWall10, handWall10;
    for (int round = 0; round < rounds; ++round) {
        // The short and the long run take turns at going first.
        Run one, ten;
        if (round % 2 == 0) {
            one = RunPages(pages);
            ten = RunPages(10 * pages);
        } else {
            ten = RunPages(10 * pages);
            one = RunPages(pages);
        }
        build1.push_back(one.cpu[Build]);
        build10.push_back(ten.cpu[Build]);
        bare1.push_back(one.cpu[Bare]);
        bare10.push_back(ten.cpu[Bare]);
        hand1.push_back(one.cpu[Hand]);
        hand10.push_back(ten.cpu[Hand]);
        unnamed10.push_back(ten.cpu[Unnamed]);
        ratio1.push_back(one.cpu[Build] / one.cpu[Hand]);
        ratio10.push_back(ten.cpu[Build] / ten.cpu[Hand]);
        bareRatio10.push_back(ten.cpu[Bare] / ten.cpu[Hand]);
        unnamedRatio10.push_back(ten.cpu[Unnamed] / ten.cpu[Hand]);
        growth.push_back(ten.cpu[Build] / one.cpu[Build]);
        handGrowth.push_back(ten.cpu[Hand] / one.cpu[Hand]);
        // The build's growth with the disk's own taken out: ten times the
        // pages saved by hand cost ten times as much, however busy the disk.
        heldGrowth.push_back(10.0 * ratio10.back() / ratio1.back());
        buildWall10.push_back(ten.wall[Build]);
        handWall10.push_back(ten.wall[Hand]);
        std::fprintf(stderr, "round %d: build %d pages %.3f s, %d pages %.3f s; by hand %.3f s, %.3f s CPU\n",
                     round + 1, pages, one.cpu[Build], 10 * pages, ten.cpu[Build], one.cpu[Hand], ten.cpu[Hand]);
    }
    const auto show = [](const QByteArray& what, const std::vector<double>& values, const char* unit) {
        const Spread s = SpreadOf(values);
        std::printf("  %-66s %8.3f%s [%.3f..%.3f]\n", what.constData(), s.median, unit, s.low, s.high);
    };
    std::printf("\nBuild Page command, CPU of the process, %d rounds, each page made the four ways in turn "
                "(median [lowest..highest]):\n",
                rounds);
    std::printf("  by hand: the same fill saved as the program saves a page (a fresh temporary file, fdatasync, "
                "rename)\n");
    const QByteArray n = QByteArray::number(pages) + " pages";
    const QByteArray n10 = QByteArray::number(10 * pages) + " pages";
    show("build with the stores, " + n + " (s)", build1, " s");
    show("build with the stores, " + n10 + " (s)", build10, " s");
    show("build without the stores, " + n + " (s)", bare1, " s");
    show("build without the stores, " + n10 + " (s)", bare10, " s");
    show("by hand, " + n + " (s)", hand1, " s");
    show("by hand, " + n10 + " (s)", hand10, " s");
    show("build / by hand, " + n, ratio1, "x");
    show("build / by hand, " + n10, ratio10, "x");
    show("build without the stores / by hand, " + n10, bareRatio10, "x");
    show("by hand with an unnamed temporary (O_TMPFILE, linkat) / named, " + n10, unnamedRatio10, "x");
    show("growth of the build, 10x the pages", growth, "x");
    show("growth by hand, 10x the pages", handGrowth, "x");
    show("growth of the build held to the by-hand's (10 x ratio at 10x / ratio at 1x)", heldGrowth, "x");
    show("wall: build with the stores, " + n10 + " (s)", buildWall10, " s");
    show("wall: by hand, " + n10 + " (s)", handWall10, " s");
    // The goal reads the build's own growth: the file system's growth (what the
    // same saves cost by hand at 10x the pages) held out; the raw growth is
    // printed beside it, as is whether build / by hand grows.
    std::vector<double> ratioGrowth;
    for (std::size_t i = 0; i < ratio1.size(); ++i)
        ratioGrowth.push_back(ratio10[i] / ratio1[i]);
    const Spread held = SpreadOf(heldGrowth);
    const Spread raw = SpreadOf(growth);
    const Spread hand = SpreadOf(handGrowth);
    const Spread ratio = SpreadOf(ratioGrowth);
    std::printf("\ngoal (10x the pages, the build grows <= 11x once the file system's own growth is held out): "
                "%.2fx [%.2f..%.2f] -> %s; raw CPU growth %.2fx [%.2f..%.2f] (the by-hand saves grow %.2fx "
                "[%.2f..%.2f] on this file system); build / by hand at 10x over at 1x %.2fx [%.2f..%.2f] "
                "(goal: does not grow)\n",
                held.median, held.low, held.high, held.median <= 11.0 ? "met" : "NOT met", raw.median, raw.low,
                raw.high, hand.median, hand.low, hand.high, ratio.median, ratio.low, ratio.high);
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

// The window-less Build Page command against the least a page build can be:
// one pass over the same template with the final values, written by QFile.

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

// pages built per run: state.range(0) with the stores (1) or without (0)
void RunBuilds(benchmark::State& state, const QString& templatePath, int pages)
{
    Home& home = TheHome();
    BenchForm form;
    for (auto _ : state) {
        for (int i = 0; i < pages; ++i) {
            GeneratorMissionFile::Read(home.missions.at(i % home.missions.size()), form.m_entries, false);
            form.m_entries.Template = templatePath;
            form.m_entries.PageName = QStringLiteral("built%1.htm").arg(i);
            form.m_entries.AddPage = 1;
            BuildPageCommand command(form);
            command.SetWriteStores(state.range(0) != 0);
            if (command.Run() != BuildPageCommand::Outcome::Built)
                state.SkipWithError("a build was refused");
        }
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_BuildPageCommand(benchmark::State& state)
{
    RunBuilds(state, TheHome().smallTemplate, 1000);
}
BENCHMARK(BM_BuildPageCommand)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BuildPageCommandOn1MBTemplate(benchmark::State& state)
{
    RunBuilds(state, TheHome().largeTemplate, 1);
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

void PlainFills(benchmark::State& state, const QString& templatePath, int pages)
{
    Home& home = TheHome();
    const QHash<QString, QString> values = FinalValues();
    for (auto _ : state) {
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
            QFile out(home.dir.filePath(QStringLiteral("out/plain%1.htm").arg(i)));
            out.open(QIODevice::WriteOnly);
            out.write(page.toUtf8());
            out.write("\r\n");
        }
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_PlainFill(benchmark::State& state)
{
    PlainFills(state, TheHome().smallTemplate, 1000);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_PlainFillOn1MBTemplate(benchmark::State& state)
{
    PlainFills(state, TheHome().largeTemplate, 1);
}
BENCHMARK(BM_PlainFillOn1MBTemplate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

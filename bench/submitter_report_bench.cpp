// The Submitter's report and submission list at scale.
//
//   BM_SubmitterReport   the Submitter report of 5,000 pages x 50 engines
//                        (250,000 records of every outcome), its template
//                        nesting three sections deep (engines, special-action
//                        types, their submissions) beside the flat lists.
//   BM_AddMultiPages     1,000 pages x 30 engines added to the submission list
//                        the way the window adds them (each row's URL, date
//                        and guided offer), over the list control's model.
//   BM_BareMultiList     the same 30,000 rows given to the list model alone.
//
// Counters: "pages_MB" and "write_ratio" (the report's CPU time over a
// 64 KB-buffered write of as many bytes); "rows".
#include "submitter/iengine_chooser.h"
#include "submitter/isubmission_list_view.h"
#include "submitter/isubmit_reports_form.h"
#include "submitter/submission_list.h"
#include "submitter/submit_reports.h"
#include "submitter/submitter_records.h"
#include "submitter/submitter_shared.h"

#include "core/data_store.h"
#include "missions/ireport_settings.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "ui/controls/multilist_model.h"
#include "report_bench_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class BenchSettings : public IReportSettings {
public:
    QVariant Template;
    QVariant ReportTemplate(qint32) const override { return Template; }
    QVariant TemplateTheme() const override { return 3; }
};

class BenchReportsForm : public ISubmitReportsForm {
public:
    QString folder;
    BenchSettings settings;
    QString DomainText() const override { return QStringLiteral("www.example.com"); }
    IReportSettings* ReportSettings() const override { return const_cast<BenchSettings*>(&settings); }
    QString GetSubmitResultFilename(qint32 nType, double dateTime, qint32 nSearchID) const override
    {
        return SubmitterShared::GetSubmitResultFilename(folder, 7, nType, dateTime, nSearchID);
    }
};

QString EngineName(int e)
{
    return QStringLiteral("Engine %1").arg(e, 2, 10, QLatin1Char('0'));
}

void BM_SubmitterReport(benchmark::State& state)
{
    GlobalModule::ResetConfigStores();
    QTemporaryDir dir;
    BenchReportsForm form;
    form.folder = dir.path();
    QFile tpl(dir.path() + QStringLiteral("/nested.htm"));
    tpl.open(QIODevice::WriteOnly);
    tpl.write("<h1><!--TemplateReplace name=\"ReportTitle\"--></h1>\r\n"
              "<!--TemplateBeginRepeat name=\"SpecialActionSubmissionEngines\"--><h2><!--TemplateReplace name=\"EngineLink\"--></h2>\r\n"
              "<!--TemplateBeginRepeat name=\"SpecialActionSubmissionTypes\"--><p><!--TemplateReplace name=\"SpecialActionMessage\"--></p><ul>\r\n"
              "<!--TemplateBeginRepeat name=\"SpecialActionSubmissions\"--><li class=\"<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"odd\" evenvalue=\"even\"-->\"><!--TemplateReplace name=\"UrlSubmitted\"--></li>\r\n"
              "<!--TemplateEndRepeat--></ul><!--TemplateEndRepeat--><!--TemplateEndRepeat-->\r\n"
              "<table><!--TemplateBeginRepeat name=\"SuccessfulSubmissions\"--><tr><td><!--TemplateReplace name=\"UrlSubmitted\"--></td><td><!--TemplateReplace name=\"EngineName\"--></td><td><!--TemplateReplace name=\"DateSubmitted\"--></td><td><a href=\"<!--TemplateReplace name=\"ResultsFile\"-->\">answer</a></td></tr>\r\n<!--TemplateEndRepeat--></table>\r\n"
              "<table><!--TemplateBeginRepeat name=\"Results\"--><tr><td><!--TemplateReplace name=\"UrlSubmitted\"--></td><td><!--TemplateReplace name=\"Result\"--></td></tr>\r\n<!--TemplateEndRepeat--></table>\r\n");
    tpl.close();
    form.settings.Template = tpl.fileName();
    CSubmitterRecords records;
    const qint32 codes[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 10};
    for (int e = 0; e < 50; ++e) {
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(EngineName(e)) + QStringLiteral("SpecialErrorMsg1"),
                                            QStringLiteral("Confirm the page at {@Engine}."));
        for (int p = 0; p < 5000; ++p) {
            auto record = records.Add();
            record->SetEngine(EngineName(e));
            record->SetUrl(QStringLiteral("http://www.example.com/section%1/page%2.htm").arg(p % 40).arg(p));
            const qint32 code = codes[(p + e) % std::size(codes)];
            record->SetResultCode(code);
            record->SetSpecial(code == 6 ? 1 + p % 2 : 0);
            record->SetDateSubmitted(46100.5 + p / 5000.0);
            record->SetResultsFile(dir.path() + QStringLiteral("/SR17_%1.htm").arg(records.Count()));
        }
    }
    LoginResultCollection logIns;
    SubmitReports reports(form);
    CDataStore history;
    reports.SetHistory(&history);
    const QString file = form.GetSubmitResultFilename(0, 0, -1);
    double seconds = 0;
    for (auto _ : state) {
        const double start = ReportBench::CpuSeconds();
        if (!reports.CreateSubmitReports(QString(), file, records, false, logIns))
            state.SkipWithError("Create failed");
        seconds = ReportBench::CpuSeconds() - start;
    }
    const qint64 bytes = QFileInfo(file).size();
    const double writeSeconds = ReportBench::BufferedWrite(dir.path() + QStringLiteral("/copy.htm"), bytes);
    state.counters["pages_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["write_ratio"] = writeSeconds > 0 ? seconds / writeSeconds : 0.0;
}

// The window's list over the list control's model.
class BenchListView : public ISubmissionListView, public MultiListModelSink {
public:
    MultiListModel list;
    BenchListView()
    {
        list.SetSink(this);
        list.SetCheckBoxes(true);
        for (const char* caption : {"Select URLs to submit:", "Engine:", "Last Submitted:"})
            list.AddColumn(QString::fromLatin1(caption));
    }
    void GetCompareString(const QStringList& data, QString& compareString) override
    {
        compareString = SubmissionList::CompareString(data.value(0), data.value(1));
    }
    qint32 Count() const override { return list.Count(); }
    bool AddItem(bool selectIfExists, qint32 position, const QString& page, const QString& engine) override
    {
        return list.AddItem(selectIfExists, position, {page, engine});
    }
    qint32 NewIndex() const override { return list.NewIndex(); }
    QString Item(qint32 index, qint32 column) const override { return list.Item(index, column); }
    void SetItem(qint32 index, qint32 column, const QString& text) override { list.SetItem(index, column, text); }
    qint32 ItemData(qint32 index) const override { return list.ItemData(index); }
    void SetItemData(qint32 index, qint32 data) override { list.SetItemData(index, data); }
    bool Selected(qint32 index) const override { return list.Selected(index); }
    void SetSelected(qint32 index, bool selected) override { list.SetSelected(index, selected); }
    void SetRecommendedLook(qint32 index) override { list.SetCheckboxVisible(index, false); }
    void RemoveItem(qint32 index) override { list.RemoveItem(index); }
    void Clear() override { list.Clear(); }
    qint32 CurrentIndex() const override { return list.CurrentIndex(); }
    void SetCurrentIndex(qint32 index) override { list.SetCurrentIndex(index); }
    bool EnableRedraw() const override { return list.EnableRedraw(); }
    void SetEnableRedraw(bool redraw) override { list.SetEnableRedraw(redraw); }
    void SelectAll() override { list.SelectAll(); }
    void UnselectAll() override { list.UnselectAll(); }
    QString DomainText() const override { return QStringLiteral("www.example.com"); }
    QString MissionDomain() const override { return QStringLiteral("www.example.com"); }
    void SetModified(bool) override {}
};

class AllEngines : public IEngineChooser {
public:
    QString engines;
    bool ChooseEngines(QString& selection, const QString&, const QString&, bool) override
    {
        selection = engines;
        return true;
    }
};

QStringList BenchPages()
{
    QStringList pages;
    for (int p = 0; p < 1000; ++p)
        pages << QStringLiteral("section%1/page%2.htm").arg(p % 40).arg(p);
    return pages;
}

QStringList BenchEngines()
{
    QStringList engines;
    for (int e = 0; e < 30; ++e)
        engines << EngineName(e);
    return engines;
}

void BM_AddMultiPages(benchmark::State& state)
{
    GlobalModule::ResetConfigStores();
    const QStringList pages = BenchPages();
    AllEngines chooser;
    chooser.engines = BenchEngines().join(QLatin1Char(','));
    CDataStore history;
    qint32 rows = 0;
    for (auto _ : state) {
        BenchListView view;
        SubmissionList list(view, chooser, history, QStringLiteral("/nonexistent/URLFound.dat"));
        view.list.SetEnableRedraw(false);
        list.AddMultiPages(pages);
        rows = view.Count();
    }
    state.counters["rows"] = rows;
}

void BM_BareMultiList(benchmark::State& state)
{
    const QStringList pages = BenchPages();
    const QStringList engines = BenchEngines();
    qint32 rows = 0;
    for (auto _ : state) {
        BenchListView view;
        view.list.SetEnableRedraw(false);
        for (const QString& engine : engines)
            for (const QString& page : pages)
                view.list.AddItem(true, 0, {page, engine});
        rows = view.list.Count();
    }
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_SubmitterReport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AddMultiPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareMultiList)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    TraceLog::Settings quiet;
    quiet.writeToDisk = 0;
    quiet.displayMode = 0;
    TraceLog::Instance().Configure(quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

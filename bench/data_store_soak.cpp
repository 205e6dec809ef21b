// Two processes share one multi-user record store and each saves it many
// times, adding records of its own and changing values between saves; then
// the store is read once more and every record and value that either process
// saved is looked for. A long run, not a timing: it prints what was lost and
// ends with status 1 when anything was.
//
//   bench_data_store_soak [--saves N] [--per-save K] [--workers W]
//
// Defaults: 2 workers, 500 saves each, 12 records added before every save.
// Each worker also loads the store afresh now and then with a new object, as
// another instance of the program would, and before each save updates the
// first record it added at its previous save and its own field of one record
// that every worker changes.
#include "core/data_store.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Every third save is made by a fresh object that loads the store first; the
// others by the object that saved last.
constexpr int ReloadEvery = 3;

QString RecordNameOf(const QString& tag, int save, int k)
{
    return QStringLiteral("%1-%2-%3").arg(tag).arg(save, 4, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0'));
}

// A store loaded from the file; a load that found the lock busy too long is tried again.
std::unique_ptr<CDataStore> Open(const QString& path)
{
    for (;;) {
        auto store = std::make_unique<CDataStore>();
        store->SetFileName(path);
        if (store->Load(true) || !store->LoadFailed())
            return store;
    }
}

// One worker: prints "FAILED <saves that returned False>" at the end.
int RunWorker(const QString& path, const QString& tag, int saves, int perSave)
{
    std::unique_ptr<CDataStore> store = Open(path);
    int failed = 0;
    for (int i = 0; i < saves; ++i) {
        if (i > 0 && i % ReloadEvery == 0)
            store = Open(path);
        for (int k = 0; k < perSave; ++k) {
            store->AddRecord(RecordNameOf(tag, i, k));
            store->SetRecordValue(QStringLiteral("v"), QStringLiteral("added"));
        }
        if (i > 0)
            store->SetValue(RecordNameOf(tag, i - 1, 0), QStringLiteral("v"), QStringLiteral("updated"));
        store->AddRecord(QStringLiteral("Shared"));
        store->SetRecordValue(tag, QString::number(i));
        // A save that finds the lock busy too long keeps its changes for the next.
        while (!store->Save(false, true)) {
            if (++failed > 1000) {
                std::fprintf(stderr, "%s: the store cannot be saved\n", qPrintable(tag));
                return 1;
            }
        }
    }
    std::printf("FAILED %d\n", failed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    if (args.value(0) == QLatin1String("--worker"))
        return RunWorker(args.value(1), args.value(2), args.value(3).toInt(), args.value(4).toInt());

    int saves = 500;
    int perSave = 12;
    int workers = 2;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--saves"))
            saves = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--per-save"))
            perSave = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--workers"))
            workers = args[i + 1].toInt();
    }
    if (saves < 1 || perSave < 1 || workers < 1) {
        std::fprintf(stderr, "usage: %s [--saves N] [--per-save K] [--workers W]\n", argv[0]);
        return 2;
    }

    QTemporaryDir home;
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(home.path()));
    AppIdentity::Reset();
    const QString path = home.filePath(QStringLiteral("soak.dat"));

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList tags;
    for (int w = 0; w < workers; ++w) {
        tags << QStringLiteral("W%1").arg(w);
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--worker"), path, tags.last(), QString::number(saves),
                        QString::number(perSave)});
        processes.push_back(std::move(process));
    }
    int failedSaves = 0;
    bool workersOk = true;
    for (auto& process : processes) {
        process->waitForFinished(-1);
        const QString output = QString::fromLocal8Bit(process->readAllStandardOutput());
        workersOk = workersOk && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        const qsizetype at = output.indexOf(QStringLiteral("FAILED "));
        if (at >= 0)
            failedSaves += output.mid(at + 7).trimmed().toInt();
        else
            workersOk = false;
    }
    const double seconds = timer.elapsed() / 1000.0;

    CDataStore store;
    store.SetFileName(path);
    if (!store.Load(true)) {
        std::printf("the store could not be read after the run\n");
        return 1;
    }
    int lostRecords = 0;
    int lostUpdates = 0;
    for (const QString& tag : tags) {
        for (int i = 0; i < saves; ++i) {
            for (int k = 0; k < perSave; ++k) {
                const QString value =
                    store.GetValue(RecordNameOf(tag, i, k), QStringLiteral("v"), QStringLiteral("<lost>"));
                if (value == QLatin1String("<lost>"))
                    ++lostRecords;
                else if (k == 0 && i + 1 < saves && value != QLatin1String("updated"))
                    ++lostUpdates;
            }
        }
        if (store.GetValue(QStringLiteral("Shared"), tag) != QString::number(saves - 1))
            ++lostUpdates;
    }
    const int added = workers * saves * perSave;
    std::printf("%d workers, %d saves each, %d records added per save: %.1f s\n", workers, saves,
                perSave, seconds);
    std::printf("records added: %d, found: %d, lost: %d\n", added, added - lostRecords, lostRecords);
    std::printf("updated values lost: %d\n", lostUpdates);
    std::printf("saves that found the lock busy and were retried: %d\n", failedSaves);
    std::printf("records in the store: %d (expected %d)\n", store.RecordCount(), added + 1);
    if (!workersOk)
        std::printf("a worker did not finish cleanly\n");
    return workersOk && lostRecords == 0 && lostUpdates == 0 && store.RecordCount() == added + 1 ? 0 : 1;
}

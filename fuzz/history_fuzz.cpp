// The results data files of a mission's history, in the current form and in
// the old forms that are converted: reading stops at damage and never runs
// past the file, and the rows read write back to a file that reads the same.
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"
#include "reports/history_conversion.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"

#include <QFile>

namespace {

QList<QByteArray> ReadAll(const QString& path, CReportsResults* rows)
{
    QList<QByteArray> records;
    CReportsDataFile file;
    if (!file.OpenDataFile(path))
        return records;
    for (int i = 0; i < 100000; ++i) {
        auto row = std::make_shared<CReportsResult>();
        if (!file.GetNextResult(row))
            break;
        records << CReportsDataFile::RecordBytes(*row, i + 1);
        if (rows != nullptr)
            *rows->Add() = std::move(*row);
    }
    file.CloseDataFile();
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QString path = FuzzFile(QStringLiteral("History4.dat"), bytes);
        CReportsResults rows;
        const QList<QByteArray> records = ReadAll(path, &rows);
        if (!records.isEmpty()) {
            const QString copy = FuzzFile(QStringLiteral("copy.dat"), QByteArray());
            QFile::remove(copy);
            CReportsDataFile out;
            FUZZ_CHECK(out.OpenDataFile(copy), copy);
            FUZZ_CHECK(out.WriteResultsData(rows), copy);
            out.CloseDataFile();
            FUZZ_CHECK(ReadAll(copy, nullptr) == records, QString::number(records.size()));
        }
        // The same bytes as a file of an old form.
        const QString converted = FuzzFile(QStringLiteral("converted.dat"), QByteArray());
        QFile::remove(converted);
        (void)HistoryConversion::UpgradeDataFile(path, converted);
        (void)ReadAll(converted, nullptr);
    } catch (const AppError& error) {
        FuzzFail("an error escaped the history files", error.Description());
    }
    return 0;
}

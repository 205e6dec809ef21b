// The record store's data file, single-user and multi-user: a file that loads
// can be walked, and saved to a new file it loads again with the same records.
#include "core/data_store.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"

#include <QFile>

namespace {

// Every record with its fields and values, in the store's order.
QStringList Contents(CDataStore& store)
{
    QStringList out;
    for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
        out << QStringLiteral("[") + store.RecordName() + QStringLiteral("]");
        for (store.FirstField(); !store.BadField(); store.NextField())
            out << store.FieldName() + QLatin1Char('=') + store.FieldValue();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    if (size == 0)
        return 0;
    const bool multiUser = (data[0] & 1) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString path = FuzzFile(QStringLiteral("fuzz.dat"), bytes);
    try {
        CDataStore store;
        store.SetFileName(path);
        if (!store.Load(multiUser))
            return 0;
        const QStringList contents = Contents(store);
        const QString copy = FuzzFile(QStringLiteral("fuzz-copy.dat"), QByteArray());
        QFile::remove(copy);
        store.SetFileName(copy);
        FUZZ_CHECK(store.Save(), copy);
        CDataStore again;
        again.SetFileName(copy);
        FUZZ_CHECK(again.Load(multiUser), copy);
        const QStringList reread = Contents(again);
        FUZZ_CHECK(reread == contents, contents.join(QLatin1Char('\n')) + QStringLiteral("\n-- read back --\n")
                                           + reread.join(QLatin1Char('\n')));
    } catch (const AppError& error) {
        FuzzFail("an error escaped the record store", error.Description());
    }
    return 0;
}

// The configuration store's file, plain and enciphered: whatever loads is
// written back and reads the same.
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"
#include "platform/config_store.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    if (size == 0)
        return 0;
    // The lowest bit of the first byte picks the form: 3 gives an enciphered store, 2 a plain one
    // with an empty pass phrase. The bytes after it are the file, so a one-byte input loads an
    // empty file.
    const bool enciphered = (data[0] & 1) != 0;
    const QString passPhrase = enciphered ? QStringLiteral("fuzz pass phrase") : QString();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString path = FuzzFile(QStringLiteral("fuzz.cfg"), bytes);
    try {
        ConfigStore store;
        // A refused load is a valid end; the checks below bind only content the store accepted.
        if (!store.Load(path, passPhrase))
            return 0;
        QStringList contents;
        // The type name is part of each entry, so a number 1 that comes back as the text "1"
        // counts as a difference.
        for (const QString& name : store.Names())
            contents << name + QLatin1Char('=') + store.Get(name).toString() + QLatin1Char('/')
                            + QString::fromLatin1(store.Get(name).typeName());
        const QString copy = FuzzFile(QStringLiteral("fuzz-copy.cfg"), QByteArray());
        // FuzzFile has just created this file; it is removed so that Save starts with only a path.
        QFile::remove(copy);
        FUZZ_CHECK(store.Save(copy, passPhrase), copy);
        ConfigStore again;
        FUZZ_CHECK(again.Load(copy, passPhrase), copy);
        QStringList reread;
        for (const QString& name : again.Names())
            reread << name + QLatin1Char('=') + again.Get(name).toString() + QLatin1Char('/')
                          + QString::fromLatin1(again.Get(name).typeName());
        // The lists are compared entry by entry, so the order of the names must survive too.
        FUZZ_CHECK(reread == contents, contents.join(QLatin1Char('\n')) + QStringLiteral("\n-- read back --\n")
                                           + reread.join(QLatin1Char('\n')));
    } catch (const AppError& error) {
        FuzzFail("an error escaped the configuration store", error.Description());
    }
    return 0;
}

// An INI file as it may stand on disk: whatever the listing shows can be read
// and written, and a file written back reads the same.
#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QString path = FuzzFile(QStringLiteral("fuzz.ini"), QByteArray(reinterpret_cast<const char*>(data),
                                                                          static_cast<qsizetype>(size)));
    IniFile ini(path);
    if (!ini.Load())
        return 0;
    const QStringList sections = ini.Sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.Keys(section)) {
            FUZZ_CHECK(ini.Contains(section, key), section + QLatin1Char('/') + key);
            FUZZ_CHECK(ini.Value(section, key, QStringLiteral("\x01")) != QStringLiteral("\x01"),
                       section + QLatin1Char('/') + key);
        }
    }
    // Written back, the file lists and reads the same.
    FUZZ_CHECK(ini.Save(), path);
    IniFile again(path);
    FUZZ_CHECK(again.Load(), path);
    FUZZ_CHECK(again.Sections() == sections, path);
    for (const QString& section : sections) {
        const QStringList keys = ini.Keys(section);
        FUZZ_CHECK(again.Keys(section) == keys, section);
        for (const QString& key : keys)
            FUZZ_CHECK(again.Value(section, key) == ini.Value(section, key), section + QLatin1Char('/') + key);
    }
    // A value set is the value read, for a listed key and a new one.
    for (const QString& section : sections) {
        const QStringList keys = ini.Keys(section);
        if (!keys.isEmpty() && ini.SetValue(section, keys.first(), QStringLiteral("set")))
            FUZZ_CHECK(ini.Value(section, keys.first()) == QStringLiteral("set"), section + QLatin1Char('/') + keys.first());
        if (ini.SetValue(section, QStringLiteral("FuzzNewKey"), QStringLiteral("new"))) {
            FUZZ_CHECK(ini.Value(section, QStringLiteral("FuzzNewKey")) == QStringLiteral("new"), section);
            FUZZ_CHECK(ini.Keys(section).contains(QStringLiteral("FuzzNewKey"), Qt::CaseInsensitive), section);
        }
    }
    return 0;
}

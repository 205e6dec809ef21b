// The fuzz targets in the normal build: each takes the empty input, its own
// regression cases (fuzz/seeds/<target>/) and a few files of the kind it reads
// that the program ships or the tests keep, so that no target rots and every
// seed stays a case. A property a target checks stops the program.
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#define RW_FUZZ_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef RW_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target Targets[] = {
#define RW_FUZZ_TARGET(name) {#name, &FuzzTarget_##name},
#include "fuzz_targets.inc"
#undef RW_FUZZ_TARGET
};

// Folders of the source tree whose files serve a target as seeds besides its own.
const QHash<QString, QStringList>& KeptSeeds()
{
    static const QHash<QString, QStringList> folders = {
        {QStringLiteral("template"), {QStringLiteral("data/templates/1033/HTML")}},
        {QStringLiteral("xml"), {QStringLiteral("data/templates/1033/XML")}},
        {QStringLiteral("szdd"), {QStringLiteral("tests/fixtures/lz")}},
        {QStringLiteral("ini"), {QStringLiteral("tests/fixtures/scheduler")}},
        {QStringLiteral("config_store"), {QStringLiteral("data/demo")}},
    };
    return folders;
}

// At most this many files of a kept folder, none larger than a megabyte: the
// replay stays a matter of seconds.
constexpr int MostKeptFiles = 8;
constexpr qint64 LargestSeed = 1 << 20;

QStringList SeedFiles(const QString& target)
{
    QStringList files;
    const QDir source(QStringLiteral(RANKWRIGHT_SOURCE_DIR));
    const QDir own(source.filePath(QStringLiteral("fuzz/seeds/") + target));
    for (const QFileInfo& info : own.entryInfoList(QDir::Files, QDir::Name))
        files << info.absoluteFilePath();
    for (const QString& folder : KeptSeeds().value(target)) {
        int taken = 0;
        for (const QFileInfo& info : QDir(source.filePath(folder)).entryInfoList(QDir::Files, QDir::Name)) {
            if (info.size() > LargestSeed || taken == MostKeptFiles)
                continue;
            files << info.absoluteFilePath();
            ++taken;
        }
    }
    return files;
}

} // namespace

TEST(FuzzSeeds, EveryTargetTakesTheEmptyInputAndEachOfItsSeeds)
{
    ASSERT_GT(std::size(Targets), 10u);
    for (const Target& target : Targets) {
        SCOPED_TRACE(target.name);
        const uint8_t nothing = 0;
        EXPECT_EQ(target.run(&nothing, 0), 0);
        for (const QString& path : SeedFiles(QString::fromLatin1(target.name))) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())), 0)
                << path.toStdString();
        }
    }
}

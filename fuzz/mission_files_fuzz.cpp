// A mission file of each kind that keeps its values in a configuration store
// (.mis, .cmis, .gmis) as it may stand on disk: each reader takes it or refuses
// it, and one that reads it only in part says so and notes it, so that no save
// writes over it unkept.
#include "builder/generator_entries.h"
#include "builder/generator_mission_file.h"
#include "critic/critic_mission_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/config_store.h"
#include "reporter/mission_file.h"
#include "services/mission_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        const QString path = FuzzFile(QStringLiteral("fuzz.mis"), bytes);
        MissionDataType mission;
        QString damage;
        if (MissionModule::ReadMissionFromFile(mission, path, &damage) && !damage.isEmpty())
            FUZZ_CHECK(ConfigStore::IsNotedDamaged(path), damage);
    }
    {
        const QString path = FuzzFile(QStringLiteral("fuzz.cmis"), bytes);
        CriticMissionValues values;
        QString damage;
        if (CriticMissionFile::Load(path, values, QStringLiteral("4"), &damage) && !damage.isEmpty())
            FUZZ_CHECK(ConfigStore::IsNotedDamaged(path), damage);
    }
    {
        const QString path = FuzzFile(QStringLiteral("fuzz.gmis"), bytes);
        GeneratorEntries entries;
        GeneratorMissionFile::Read(path, entries, false);
    }
    return 0;
}

#include "settings/imigrate_data_files.h"

IMigrateDataFiles::~IMigrateDataFiles() = default;

namespace {

MigrateDataFilesFactory& Registered()
{
    static MigrateDataFilesFactory factory;
    return factory;
}

} // namespace

const MigrateDataFilesFactory& RegisteredMigrateDataFiles()
{
    return Registered();
}

void RegisterMigrateDataFiles(MigrateDataFilesFactory factory)
{
    Registered() = std::move(factory);
}

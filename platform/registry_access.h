#pragma once

#include <QString>

// The registry values the program reads, kept in an INI file of the settings
// folder ("registry.ini"): a section for each key path, named by its hive and
// the key joined with "\" ("HKEY_CURRENT_USER\Software\Brightmoor
// Software\Serpcompass\Opal 3.0"), a key for each value name. Nothing writes
// it but a person or an installer; a missing file, section or key gives the
// default.
class RegistryAccess {
public:
    static constexpr const char* CurrentUser = "HKEY_CURRENT_USER";
    static constexpr const char* LocalMachine = "HKEY_LOCAL_MACHINE";

    // The file of the values.
    static QString File();
    // The value, or defaultValue.
    static QString ReadValue(const QString& hive, const QString& key, const QString& valueName,
                             const QString& defaultValue = {});
};

#pragma once

#include <QString>

// The routines of the application settings window beyond its general keys:
// the search-API tab, the hidden key commands (the custom engine and the
// version-file address) and the search-API key dialog's OK.
class SettingsCommands {
public:
    // Tab 4: the user's own key for the engine's web API and whether another
    // engine is always queried in its place.
    struct GoogleWebAPI {
        QString licenseKey;
        bool alwaysUseAPI = false;
    };
    static GoogleWebAPI LoadGoogleWebAPI();
    // Writes the key as typed (enciphered in the file) and the engine choice:
    // the product configuration's GoogleAlternateEngine when always, else "Google".
    static void SaveGoogleWebAPI(const GoogleWebAPI& values);

    // The key dialog: the stored key with "0" as its default.
    static QString DialogLicenseKey();
    // Stores the key unless it is blank; false (nothing written) when blank.
    static bool SaveDialogLicenseKey(const QString& key);

    // Ctrl+Shift+U: asks for the version-file address and stores a non-empty
    // http or https answer as "Settings"/"UpdateVerURL".
    static void AskVersionFileAddress();
    // Ctrl+Alt+E: asks for the home page and name of the user's own engine and
    // writes "Custom.cfg" unless it exists (then a message, nothing written).
    static void CreateCustomEngine();
    // Ctrl+Alt+D: when the program knows a custom engine, asks and deletes its file.
    static void DeleteCustomEngine();
};

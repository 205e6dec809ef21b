#pragma once

#include <QString>

// The user's own list of web-page file patterns ("*.htm;*.html;..."): start-up
// loads it from the settings file (section Application, key
// SupportedFileExtensions) and the settings dialog replaces it when the user
// changes the list. Empty until then.
namespace GlobalModule {

QString SupportedFileExtensions();
void SetSupportedFileExtensions(const QString& extensions);
// Reads the value from the settings file (default empty) and keeps it.
void LoadSupportedFileExtensions();

} // namespace GlobalModule

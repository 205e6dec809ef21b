#pragma once

#include <QString>

// The look at the settings file that start-up takes before anything reads it.
// A file too large to be a settings file is set aside ("<file>.damaged-<date>")
// and the program starts with its defaults; a damaged one (see IniFile::Damage)
// is copied aside under that name and repaired, keeping every setting the
// reader understood. Either way the user is told once: the file left in place
// is a sound one, which the next start finds well.
namespace SettingsFileCheck {

// Checks and, where needed, sets aside or repairs the file. Answers the text to
// tell the user, "" when the file is sound or missing.
QString Run(const QString& path);

} // namespace SettingsFileCheck

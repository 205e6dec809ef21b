#pragma once

#include <QString>
#include <QStringList>

// What the files of the upgrade manager share.
namespace UpgradeMgrPrivate {

// The earlier version's "application folder": the user data folder.
QString ApplicationFolder();
// The settings file.
QString SettingsIni();
void SetPointer(int pointer);
// The keys of a section of an INI file.
QStringList IniKeys(const QString& file, const QString& section);
// Every occurrence of find replaced, letter case ignored.
QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement);

} // namespace UpgradeMgrPrivate

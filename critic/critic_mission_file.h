#pragma once

#include "critic/critic_mission_values.h"

#include <QString>

class ConfigStore;
struct CAnalyzerInfo;

// The page-analysis mission file (".cmis"): a ConfigStore file without pass
// phrase. Every save writes all keys, including those only earlier versions
// and other readers (the Mission Manager: ResultsPath, PageName) use; a load
// gives the values as the window is to show them, with the defaults that
// serve files of earlier versions.
namespace CriticMissionFile {

// Sets every key of the mission in its order. The request gives the fields
// only it holds (page address, comparison pages as requested, partial match,
// summary, request kind); editorPath is the web-page editor the window uses.
void Write(ConfigStore& store, const CriticMissionValues& values, const CAnalyzerInfo& request,
           const QString& editorPath);

// The values a store holds, defaults applied. defaultTemplateTheme serves a
// file without TemplateTheme.
CriticMissionValues Read(const ConfigStore& store, const QString& defaultTemplateTheme);

// Writes the mission to path; false when the file could not be written (the
// old file stays).
bool Save(const QString& path, const CriticMissionValues& values, const CAnalyzerInfo& request,
          const QString& editorPath);
// Loads the mission at path into values; false (values untouched) when the
// file cannot be loaded.
// A file that loads only in part is read as far as it goes and *damage* (when
// given) says what is wrong with it (see MissionFileDamage); empty when whole.
bool Load(const QString& path, CriticMissionValues& values, const QString& defaultTemplateTheme,
          QString* damage = nullptr);

// The file name offered for a new mission: the short domain name, "_", the
// short page name cut before its last ".", as one short name, then ".cmis".
QString SuggestedFileName(const QString& domain, const QString& page);
// A chosen path that names "cmis" nowhere (letter case ignored) gets the
// extension: appended to a file name without ".", else replacing what follows
// the file name's last "." (the folders are never cut).
QString WithMissionExtension(const QString& path);

// The noise words a mission starts with: the user's own list of the per-user
// store when there is one (custom true), else the engine's default list.
QString NoiseWordsInUse(const ConfigStore& userStore, const QString& engineName, bool& custom);
// What a save does with the per-user list while noise words are ignored: the
// user's own list is kept there; with the engine's defaults in use the user's
// list is removed and the store written back.
void KeepNoiseWords(ConfigStore& userStore, bool customNoiseWords, const QString& noiseWords);

// The value as text the way the file's readers compare it: a Boolean as
// "True" or "False", anything else as its text.
QString TextOf(const QVariant& value);

} // namespace CriticMissionFile

#pragma once

#include <QString>

class ConfigStore;

// Small rules of the Submitter mission window that need no window.
namespace SubmitterMissionRules {

// The identifier of a mission: its own when it has one; otherwise the next
// one of the program configuration (SubmitMissionID, default 1), which is
// re-read from its file, moved on (past 2,147,483,647 to 1) and saved under
// the file's lock, so that no two missions of any instance share one.
qint32 AssignMissionID(qint32 missionID, ConfigStore& appConfig);

// The domain a mission stores for the text of its domain box: "http://" (and
// "http:/", "http:") and quotes gone, blanks trimmed, one trailing "/"
// dropped; an "https://" scheme stays.
QString StoredDomain(const QString& boxText);
// The results folder as the mission keeps it: without the blanks around it
// and without one separator at its end (a folder of its own, not the root).
QString StoredOutputPath(const QString& boxText);

// What the domain box shows for a mission's domain: its host and folder, with
// no scheme or page name, and a secure domain with its "https://" (as stored)
// in front. The domain becomes the cleaned text the reduction starts from.
QString ShownDomain(QString& domain);

// The lines (CR LF) in order, each once: a line repeated whole is dropped.
QString RemoveDuplicateLines(const QString& text);

// The first double-quoted value whose preceding text holds a blank and the
// attribute name (any case); empty when there is none.
QString GetQuotedAttribute(const QString& text, const QString& attributeName);

// The value of a stored META text's CONTENT, its HTML entities decoded once
// (the Page Builder stores it escaped).
QString MetaContent(const QString& storedMeta);

// The keyword defaults of a new mission: the generator's keywords (a stored
// META text) one a line, the Reporter's keywords after them, quotes removed,
// each line once, at most 10 lines. Empty when the generator's are empty.
QString DefaultKeywords(const QString& generatorMeta, const QString& reporterKeywords);

// What Delete Mission removes besides the mission file: this mission's report,
// answer pages and archives in its results folder (SR0 to SR3 of its
// identifier), its resume file, then the folder when it is left empty. Other
// files, and other missions' results, stay. The number of files removed.
int DeleteMissionResults(const QString& missionFile, const QString& outputPath, qint32 missionID);

} // namespace SubmitterMissionRules

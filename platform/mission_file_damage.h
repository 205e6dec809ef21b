#pragma once

#include <QString>

class ConfigStore;

// How every kind of mission file treats one that could be read only in part
// (a line that cannot be read, a file cut short): the same rule for all.
// - A window opens what could be read and says so, naming what is wrong; the
//   damaged file is kept beside itself ("<name>.damaged-<yyyyMMdd>") before
//   the first save over it, by whichever store saves it.
// - An unattended run refuses the mission: its row is "Failed" and names what
//   is wrong, and nothing is written over the file.
namespace MissionFileDamage {

// What is wrong with the mission file at `path` that `store` has just loaded
// (a line that could not be read, or a last line cut short: the file does not
// end with a line end, or lacks the mark line that its first line promises, or
// holds nothing after its format line), empty when it loaded whole. A damaged file is noted,
// so that no save writes over it unkept.
QString Check(const ConfigStore& store, const QString& path);

// Puts the marks at both ends of a mission file into the store it is about to
// be saved from. Values are written in the order of their names: the first
// line after the format line says that the file ends with a mark line, and the
// mark line comes last. A file cut exactly at a line end, which otherwise
// reads as whole, lacks its last line, and so the mark. A file written
// without them (by an older writer) is read as before; readers that do not
// know the marks pass them over as values they do not read.
void MarkEnds(ConfigStore& store);

// What a window shows when it opens a damaged mission file.
QString WindowNotice(const QString& path, const QString& damage);
// The caption of that message.
QString WindowCaption();

// The row of an unattended run that refuses a damaged mission file.
QString UnattendedRefusal(const QString& damage);

} // namespace MissionFileDamage

#pragma once

#include "mission_manager/mission_entry.h"

#include <QString>

// The few values the Mission Manager shows of each kind of mission file, read
// straight from the file: Reporter, Page Builder, page-analysis and link-tool
// files as plain configuration stores (stopping as soon as the wanted names are
// read), Submitter files as record stores. Tag-tool files are never opened.
namespace MissionFileReaders {

// Fills the values of entry that the file of the kind holds (domain, last run,
// name, engine, keywords) and answers true; false when the file cannot be read
// (entry keeps what the caller set). The tag tool answers true without opening.
bool Read(const MissionKind& kind, const QString& path, MissionEntry& entry);

// A text stored "%EF%BB%BF" followed by its UTF-8 bytes, one byte per
// character, decoded; in a text of several lines (CR LF) each line that begins
// with the marker. A marker elsewhere leaves the text as it is.
QString DecodeMissionText(const QString& text);

// The largest record-store file a reader reads.
inline constexpr qint64 MaxStoreFileBytes = 64 * 1024 * 1024;

} // namespace MissionFileReaders

#pragma once

#include <QString>

struct MissionDataType;

// The conversion of the fixed-record data files of the program's earlier
// version ("History-", "PreviousDay-", "LastRun-" + mission id + ".dat") into
// results data files. The report driver calls ConvertOldDataFiles while it
// names the data files of a report run.
//
// An old file is a record count (signed 32-bit, little-endian) and that many
// fixed records from byte 4. Texts are Windows-1252 padded with blanks, numbers
// 16-bit, the run date an 8-byte double of the system's date:
//   narrow, 336 bytes: date 0, status 8 (7), engine 15 (25), keyword 40 (80),
//     URL 120 (100), position 220, page 222, matches scanned 224, detail link 226 (110);
//   wide, 821 bytes: date 0, status 8 (7), engine 15 (150), keyword 165 (200),
//     URL 365 (200), position 565, page 567, matches scanned 569, detail link 571 (250).
// A file whose length less 4 is a multiple of 821 (or an empty file) holds
// wide records; a multiple of 336, narrow ones. A file that neither fills
// was cut short inside its last record; its count tells the layout.
namespace HistoryConversion {

constexpr qint32 NarrowRecordSize = 336;
constexpr qint32 WideRecordSize = 821;

// Converts the old file into a new results data file at sNewFile (replacing
// whatever is there). Rows of wide files count as the user's. Reading stops
// at the end of the file: a count larger than the records held, or a last
// record cut short, converts the whole records only. A count of 0 or less
// writes no new file. The new file appears only once it is complete, so a
// conversion that fails leaves no new file and runs again next time. True
// when the conversion ran to its end; the old file is never changed.
bool UpgradeDataFile(const QString& sOldFile, const QString& sNewFile);

// For History, PreviousDay and LastRun in this order: converts the old file of
// the mission's results folder when the current file does not exist and the
// old one does. Results are not examined.
void ConvertOldDataFiles(const MissionDataType& mission);

// The data file names of a mission's results folder: prefix + MissionID + ".dat".
QString DataFileName(const MissionDataType& mission, const QString& prefix);

} // namespace HistoryConversion

#pragma once

#include <QString>

// Puts one file into a zip archive (libzip). The entry holds the file's bare
// name, without its folders; a file of the same name already in the archive
// is replaced. Calls with the same archive name add to the archive that
// earlier calls built. Failure is told by the result only: no message, no
// trace report.
class CZip {
public:
    bool ZipFile(const QString& InputFilename, const QString& ZipArchiveName);
};

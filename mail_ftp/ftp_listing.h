#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The lines of an FTP server's long listing read as folders and files. Two
// formats: the Unix long format ("drwxr-xr-x 2 owner group 4096 Jan 1 12:00
// name", links "name -> target") and the DOS style ("01-02-20 10:00AM <DIR>
// name" or a size in place of "<DIR>"). Other lines ("total 12") are ignored,
// and so are lines with fewer fields than their format needs.
namespace FtpListing {

enum class Kind { Ignored, Folder, File, Link };

struct Entry {
    Kind kind = Kind::Ignored;
    QString name;  // without brackets; a link without its " -> target"
};

// One line; files of the Unix format ("-") only when withFiles.
Entry ParseLine(const QString& line, bool withFiles);

// The listing as the folder dialog shows it: "[.]", "[..]", the folders in
// brackets in listing order, then (withFiles) the files. A link counts as a
// folder when isLinkedDirectory says it leads to one, else as a file.
QStringList Build(const QStringList& lines, bool withFiles,
                  const std::function<bool(const QString&)>& isLinkedDirectory);

// Whether an entry of such a listing is a folder: "[name]", at least 3 characters.
bool IsFolderEntry(const QString& entry);
// The folder's name of a folder entry, without its brackets.
QString FolderName(const QString& entry);

} // namespace FtpListing

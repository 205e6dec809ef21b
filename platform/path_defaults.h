#pragma once

#include <QString>

namespace PathDefaults {

// A name as a file path: a bare name (no "/" or "\") goes into the folder, and a
// file name without a "." anywhere gets the extension (dot included, ".mis").
// Only the file-name part counts for the ".": a folder such as ~/.local has one too.
QString Apply(const QString& name, const QString& folder, const QString& extension);

} // namespace PathDefaults

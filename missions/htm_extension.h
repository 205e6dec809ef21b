#pragma once

#include <QString>

namespace MissionModule {

// The file name with ".htm" appended unless it already ends in ".htm" (any letter case).
QString AddHtmExtension(const QString& fileName);
// Whether the file name ends in ".htm" (any letter case).
bool HasHtmExtension(QStringView fileName);

} // namespace MissionModule

#include "missions/htm_extension.h"

namespace MissionModule {

QString AddHtmExtension(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return fileName;
    return fileName + QStringLiteral(".htm");
}

} // namespace MissionModule

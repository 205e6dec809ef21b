#include "missions/htm_extension.h"

namespace MissionModule {

QString AddHtmExtension(const QString& fileName)
{
    if (HasHtmExtension(fileName))
        return fileName;
    return fileName + QStringLiteral(".htm");
}

bool HasHtmExtension(QStringView fileName)
{
    return fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

} // namespace MissionModule

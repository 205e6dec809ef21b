#include "missions/htm_extension.h"

namespace MissionModule {

QString AddHtmExtension(const QString& fileName)
{
    if (HasHtmExtension(fileName))
        return fileName;
    // Made at its full size: a run keeps the name of every search's file.
    const QLatin1StringView extension(".htm");
    QString name;
    name.reserve(fileName.size() + extension.size());
    name.append(fileName);
    name.append(extension);
    return name;
}

bool HasHtmExtension(QStringView fileName)
{
    return fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

} // namespace MissionModule

/*
 * Settles the folder first and the extension second: "run" gains both, "x/run" only the extension,
 * and "x/run.mis" stays as it is.
 */
#include "platform/path_defaults.h"

#include "platform/common_procs.h"

namespace PathDefaults {

QString Apply(const QString& name, const QString& folder, const QString& extension)
{
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    QString path = bare ? CommonProcs::JoinPath(folder, name) : name;
    if (!CommonProcs::FileNamePart(path).contains(QLatin1Char('.')))
        path += extension;
    return path;
}

} // namespace PathDefaults

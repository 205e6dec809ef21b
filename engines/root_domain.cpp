#include "engines/root_domain.h"

#include "core/common_module.h"

namespace MissionModule {

QString GetRootDomain(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString upper = CommonModule::ToUpperCase(text);
    const qsizetype www = upper.indexOf(QStringLiteral("WWW."));
    if (www < 0)
        return text;
    const qsizetype rest = www + 4;
    const qsizetype dot = upper.indexOf(QLatin1Char('.'), rest);
    const qsizetype slash = upper.indexOf(QLatin1Char('/'), rest);
    if (dot >= 0 && (slash < 0 || dot < slash))
        return text.mid(rest);
    return text;
}

} // namespace MissionModule

#include "critic/results_file_names.h"

#include "critic/page_cache_names.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reports/top_pages_list.h"

namespace ModAnalyzer {

QString ResultsFolder(const QString& domainName)
{
    return CommonProcs::JoinPath(
        CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("RodeZaraziResults")),
        MakeShortDomainName(domainName));
}

QString ResultsFileName(const QString& pageFile, const QString& keyword, const QString& engine)
{
    QString name = MakeShortName(pageFile);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The phrase and the engine, within what a file name of 255 bytes holds.
    for (const auto& [part, room] : {std::pair{keyword.trimmed(), 60}, std::pair{engine.trimmed(), 40}}) {
        if (!part.isEmpty())
            name += u'-' + StripCommas(part).left(room);
    }
    return name + QStringLiteral(".htm");
}

} // namespace ModAnalyzer

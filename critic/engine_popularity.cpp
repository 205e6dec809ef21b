#include "critic/engine_popularity.h"

#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/mod_analyzer.h"
#include "engines/url_helpers.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"

namespace modDeepSearch {

namespace {

// The engine names of the edition's list, each in engine-key form.
QStringList EngineList()
{
    const QString list = URLModule::CachedEngineText(QString(), QStringLiteral("EngineList@Opal400"), QString());
    QStringList engines;
    for (const QString& entry : list.split(u',')) {
        const QString name = entry.trimmed();
        if (!name.isEmpty())
            engines << CommonProcs::EngineKey(name);
    }
    return engines;
}

void Fill(CAnalyzerInfo& request, const QString& engine, const QString& searchEngine, bool partial)
{
    const QString mainPage = URLModule::CachedEngineText(engine, engine + QStringLiteral("MainPage"), QString());
    ModAnalyzer::SetSinglePageRequest(request, mainPage, URLModule::HostOf(mainPage), searchEngine, partial);
}

// One pass: the figure of every engine under "<engine><suffix>", then the
// count of engines that got one and the time of the pass.
void Pass(CAnalyzerInfo& request, const QString& searchEngine, const QString& queryLink, const QString& suffix,
          bool partial)
{
    ConfigStore store;
    store.Load(EnginePopularityFile());
    qint32 counted = 0;
    for (const QString& engine : EngineList()) {
        Fill(request, engine, searchEngine, partial);
        if (!queryLink.isEmpty()) {
            ModAnalyzer::PopularityFigures figures;
            ModAnalyzer::GetPopularityCount(request, queryLink, figures, &GlobalModule::EngineKBSg());
            if (figures.linkCount >= 1) {
                ++counted;
                store.Set(engine + suffix, QString::number(figures.linkCount));
            }
        }
        store.Save();
    }
    store.Set(suffix + QStringLiteral("EngineCount"), counted);
    store.Set(suffix + QStringLiteral("LastUpdate"), Clock::Instance().Now());
    store.Save();
}

} // namespace

QString EnginePopularityFile()
{
    return CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("sc_eng20LINKPOP.cfg"));
}

void RefreshEnginePopularity(CAnalyzerInfo& request, const QString& linkPopEngine)
{
    const bool partial =
        GlobalModule::EngineKB().GetValue(linkPopEngine, QStringLiteral("EnablePartialMatching")).toUpper() ==
        QLatin1String("YES");
    const QString linkQuery =
        GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(linkPopEngine + QStringLiteral("PopularityLink")),
                                         QString()).toString();
    Pass(request, linkPopEngine, linkQuery, QStringLiteral("LinkPopularity"), partial);
    const QString alexaQuery =
        GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(QStringLiteral("AlexaPopularityLink")), QString())
            .toString();
    Pass(request, QStringLiteral("Alexa"), alexaQuery, QStringLiteral("AlexaRating"), partial);
}

} // namespace modDeepSearch

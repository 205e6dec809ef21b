/*
 * Builds the texts about keys that an engine definition lacks and returns them without showing
 * anything. The check for a missing query pattern passes its key on to the general message, which
 * searches the definitions for another spelling, picks one of two texts by the result and fills in
 * engine, key and file.
 */
#include "engines/definition_messages.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <QStringList>

namespace EngineDefinitions {

QString DefinitionsFile()
{
    const QString loaded = GlobalModule::EngineConfig().FileName();
    return loaded.isEmpty() ? AppIdentity::Instance().EngineConfigFile() : loaded;
}

// Works backwards from the key prefix by making the key of each listed name until one equals pack.
QString EngineName(const QString& pack)
{
    for (const QString& name : GlobalModule::GetEngineList().split(QLatin1Char(','))) {
        if (CommonProcs::EngineKey(name) == pack)
            return name.trimmed();
    }
    return pack;
}

QString MisspelledKey(const QString& pack, const QString& setting)
{
    if (pack.isEmpty())
        return {};
    for (const QString& name : GlobalModule::EngineConfig().Names()) {
        // A name no longer than the setting has no prefix left that could name an engine.
        if (name.size() <= setting.size() || !name.endsWith(setting, Qt::CaseInsensitive))
            continue;
        const QString prefix = name.left(name.size() - setting.size());
        // For KestrelFind and Pattern, the name Kestrel-FindPattern leaves Kestrel-Find, whose
        // engine key equals the pack, so it is returned. A prefix equal to the pack is the right
        // spelling and is passed over.
        if (prefix != pack && CommonProcs::EngineKey(prefix).compare(pack, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QString MissingKeyMessage(const QString& pack, const QString& setting, const QString& consequence)
{
    const QString key = pack + setting;
    const QString misspelled = MisspelledKey(pack, setting);
    QString text;
    if (misspelled.isEmpty()) {
        text = CommonModule::GetLocalizedString(12980, QStringLiteral("The definition of the engine %1 has no key %2 "
                                                                      "in %3."));
    } else {
        text = CommonModule::GetLocalizedString(
            12981, QStringLiteral("The definition of the engine %1 has no key %2 in %3: the file writes it as %4, but "
                                  "every key of %1 begins with %5 (the engine's name without blanks and punctuation)."));
    }
    // One list fills both texts. The shorter default text has no %4 or %5, so the empty misspelled
    // name does not show in it.
    text = CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), EngineName(pack), QStringLiteral("%2"), key,
                                                QStringLiteral("%3"), DefinitionsFile(), QStringLiteral("%4"),
                                                misspelled, QStringLiteral("%5"), pack});
    return consequence.isEmpty() ? text : text + QLatin1Char(' ') + consequence;
}

QString MissingPatternFault(const QString& pack)
{
    if (pack.isEmpty() || pack == QLatin1String("Custom"))
        return {};
    // One non-empty pattern of the three is enough. A key that is present but empty counts as
    // lacking, and the message then names Pattern.
    for (const char* setting : {"Pattern", "Pattern1", "PatternEtc"}) {
        if (!URLModule::CachedEngineText(pack, pack + QLatin1String(setting)).isEmpty())
            return {};
    }
    return MissingKeyMessage(pack, QStringLiteral("Pattern"),
                             CommonModule::GetLocalizedString(
                                 12982, QStringLiteral("No search of this engine can be made until the key is there.")));
}

} // namespace EngineDefinitions

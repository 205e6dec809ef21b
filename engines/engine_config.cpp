#include "engines/engine_config.h"

#include "engines/custom_engine.h"
#include "engines/definition_messages.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"

namespace {

QString Read(const QString& key, const QString& defaultValue)
{
    return GlobalModule::EngineConfig().Get(key, defaultValue).toString();
}

// The custom engine's own value of the setting, or the empty text.
QString ReadCustom(const QString& setting)
{
    QString value;
    CustomEngine::OwnValue(setting, value);
    return value;
}

// The setting of the engine key from the engine definitions, or for the
// custom engine from Custom.cfg when the file holds it.
QString ReadSetting(const QString& engine, bool custom, const QString& setting, const QString& defaultValue)
{
    QString value;
    if (custom && CustomEngine::OwnValue(setting, value))
        return value;
    return Read(engine + setting, defaultValue);
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

// The name without its "Sponsored" part (letter case ignored).
QString WithoutSponsored(const QString& name)
{
    return CommonProcs::ReplaceText(name, QStringLiteral("Sponsored"), QString(), Qt::CaseInsensitive);
}

// The settings worked out from the engine store alone, by engine, then by
// name and default, while the store keeps the stamp they were read under.
struct SharedValues {
    quint64 stamp = 0;
    bool valid = false;
    QHash<QString, QHash<QString, QVariant>> byEngine;
    // The engine asked for last and its values (until another is added).
    QString lastEngine;
    QHash<QString, QVariant>* last = nullptr;
};

// The shared values of the engine as the store now stands.
QHash<QString, QVariant>& SharedValuesOf(const QString& engine)
{
    thread_local SharedValues shared;
    const quint64 stamp = GlobalModule::EngineConfig().Stamp();
    if (!shared.valid || shared.stamp != stamp) {
        shared.byEngine.clear();
        shared.last = nullptr;
        shared.stamp = stamp;
        shared.valid = true;
    }
    if (shared.last != nullptr && shared.lastEngine == engine)
        return *shared.last;
    shared.last = &shared.byEngine[engine];
    shared.lastEngine = engine;
    return *shared.last;
}

// Room for the settings an object reads, made once.
void MakeRoom(QHash<QString, QVariant>& values)
{
    if (values.isEmpty())
        values.reserve(32);
}

// The name, and the default when one is given (a null default and an empty
// one are told apart, as the values read with them may be).
QString SharedKey(const QString& name, const QString& defaultValue)
{
    return defaultValue.isNull() ? name : name + QChar(0) + defaultValue;
}

} // namespace

void CEngineConfig::Initialize(const QString& sEngineNamePacked)
{
    if (sEngineNamePacked != m_SearchEngine) {
        m_SearchEngine = sEngineNamePacked;
        m_values.clear();
    }
}

QString CEngineConfig::GetText(const QString& sName, const QString& sDefault)
{
    return GetValue(sName, sDefault).toString();
}

QVariant CEngineConfig::GetValue(const QString& sName, const QString& sDefault)
{
    // A value is kept with the default it was read with: a key the engine
    // lacks reads as each caller's own default.
    const QString valueKey = SharedKey(sName, sDefault);
    const auto cached = m_values.constFind(valueKey);
    if (cached != m_values.constEnd())
        return cached.value();

    const QString& engine = m_SearchEngine;
    const bool custom = CustomEngine::IsKey(engine);

    if (sName == QLatin1String("OutputBegin")) {
        if (custom)
            return ReadCustom(QStringLiteral("OutputBeginString"));
        const QString multiple =
            URLModule::CachedEngineText(engine, URLModule::EngineKey(engine, QLatin1StringView("OutputBeginMultiple")));
        if (!multiple.isEmpty())
            return multiple;
        return Read(URLModule::EngineKey(engine, QLatin1StringView("OutputBeginString")),
                    sDefault.isEmpty() ? QStringLiteral("<HTML") : sDefault);
    }
    if (sName == QLatin1String("OutputEnd")) {
        const QString defaultEnd = sDefault.isEmpty() ? QStringLiteral("</HTML>") : sDefault;
        if (custom)
            return ReadCustom(QStringLiteral("OutputEndString"));
        const QString multiple =
            URLModule::CachedEngineText(engine, URLModule::EngineKey(engine, QLatin1StringView("OutputEndMultiple")));
        if (!multiple.isEmpty() && multiple != defaultEnd)
            return multiple;
        return Read(URLModule::EngineKey(engine, QLatin1StringView("OutputEndString")), defaultEnd);
    }
    if (sName == QLatin1String("RecordPrefix")) {
        if (custom)
            return ReadCustom(sName);
        const QString value = Read(engine + sName, sDefault);
        return value.isEmpty() ? Read(sName, sDefault) : value;
    }
    if (sName == QLatin1String("RecordSuffix")) {
        const QString value = ReadSetting(engine, custom, sName, sDefault);
        return value.isEmpty() ? Read(sName, sDefault) : value;
    }
    if (sName == QLatin1String("PositionLinePrefix")) {
        if (custom)
            return ReadCustom(sName);
        return Read(engine + sName, sDefault);
    }
    if (sName == QLatin1String("NoMatchesFound")) {
        const QString value =
            URLModule::CachedEngineText(engine, URLModule::EngineKey(engine, QLatin1StringView("NoMatchesFound")), sDefault);
        if (!value.isEmpty())
            return value;
        if (engine == CustomEngine::Key())
            return ReadCustom(sName);
        const QString text = EngineDefinitions::MissingKeyMessage(
            engine, QStringLiteral("NoMatchesFound"),
            CommonModule::GetLocalizedString(12804, QStringLiteral("Until it is there, a page of this engine that "
                                                                   "finds nothing cannot be told from a page in "
                                                                   "another format.")));
        TraceLog::Instance().Note(text);
        Prompt::Message(text, PromptButtons::Ok,
                        PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(12805, QStringLiteral("Missing Datafile value")));
        return QStringLiteral("No Matches Found");
    }

    if (custom) {
        // Custom.cfg is read again by each mission window: its values are
        // kept by this object only.
        bool unused = true;
        const QVariant value = ReadValue(sName, sDefault, &unused);
        MakeRoom(m_values);
        m_values.insert(valueKey, value);
        return value;
    }
    QHash<QString, QVariant>& shared = SharedValuesOf(engine);
    const auto known = shared.constFind(valueKey);
    if (known != shared.constEnd()) {
        MakeRoom(m_values);
        m_values.insert(valueKey, known.value());
        return known.value();
    }
    bool fromStoreAlone = true;
    const QVariant value = ReadValue(sName, sDefault, &fromStoreAlone);
    MakeRoom(m_values);
    m_values.insert(valueKey, value);
    if (fromStoreAlone)
        SharedValuesOf(engine).insert(valueKey, value);
    return value;
}

QVariant CEngineConfig::ReadValue(const QString& sName, const QString& sDefault, bool* fromStoreAlone)
{
    const QString& engine = m_SearchEngine;
    if (sName == QLatin1String("GlobalActiveRecordStripString")
        || sName == QLatin1String("GlobalActiveRecordStripBlock"))
        return Read(sName, QString());

    const QString key = engine + sName;
    const bool custom = CustomEngine::IsKey(engine);
    QString text = ReadSetting(engine, custom, sName, sDefault);

    if (sName == QLatin1String("RecordsReturned")) {
        bool numeric = Compat::IsNumeric(text, QLatin1Char('.'), QLatin1Char(','));
        double number = numeric ? Compat::Val(text) : 0.0;
        if (!numeric || number <= 0)
            number = 10;
        return number;
    }
    if (IsOneOf(sName, {"LinkCGIDecode", "URLReturnsBlankResults", "StopNotFoundAtFirstPage"}))
        return Compat::Val(text);

    struct BuiltIn {
        const char* name;
        const char* value;
    };
    static const BuiltIn builtIns[] = {
        {"URLStartChar", "\""},         {"URLStartString", "http://"},   {"StripURLEnd", "\""},
        {"StartOfPageString", "<HTML"}, {"EndOfPageString", "</HTML>"},
    };
    for (const BuiltIn& builtIn : builtIns) {
        if (sName == QLatin1String(builtIn.name)) {
            if (text.isEmpty())
                text = Read(key, QString::fromLatin1(builtIn.value));
            return text;
        }
    }
    if (sName == QLatin1String("NoMatchesFoundForURL")) {
        if (text.isEmpty()) {
            *fromStoreAlone = false;
            return GetValue(QStringLiteral("NoMatchesFound"));
        }
        return text;
    }
    if (IsOneOf(sName, {"SponsoredOutputBegin", "SponsoredOutputEnd", "SponsoredRecordBegin", "SponsoredRecordEnd",
                        "SponsoredRecordStripString", "SponsoredRecordStripBlock"})) {
        static const QString dontIncludeRegular = QStringLiteral("{DontIncludeRegular}");
        if (text.contains(dontIncludeRegular, Qt::CaseInsensitive))
            return CommonProcs::ReplaceText(text, dontIncludeRegular, QString());
        *fromStoreAlone = false;
        return text + QStringLiteral("\r\n") + GetValue(WithoutSponsored(sName)).toString();
    }
    if (IsOneOf(sName, {"SponsoredRecordPrefix", "SponsoredRecordSuffix", "SponsoredURLStartChar",
                        "SponsoredURLStartString", "SponsoredStripURLBegin", "SponsoredStripURLEnd",
                        "SponsoredExcludeRecordString"})) {
        if (text.isEmpty()) {
            *fromStoreAlone = false;
            return GetValue(WithoutSponsored(sName));
        }
        return text;
    }
    return text;
}

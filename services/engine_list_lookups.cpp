#include "services/engine_list_lookups.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/date_helpers.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString CrLf = QStringLiteral("\r\n");

QString ReadText(const ConfigStore& store, const QString& key, const QString& defaultValue = {})
{
    return store.Get(key, defaultValue).toString();
}

// The "400" list, else the "351" one, else the "300" one.
QString ReadEngineList(const ConfigStore& store, const QString& suffix)
{
    for (const char* version : {"400", "351"}) {
        const QString value =
            ReadText(store, QStringLiteral("EngineList@Opal") + QLatin1String(version) + suffix);
        if (!value.isEmpty())
            return value;
    }
    return ReadText(store, QStringLiteral("EngineList@Opal300") + suffix);
}

// The lines of a CR LF list up to the first empty one.
QStringList LinesUntilEmpty(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(CrLf)) {
        if (line.isEmpty())
            break;
        lines.append(line);
    }
    return lines;
}

// The items of a delimited list read with the token reader, up to the first empty one.
QStringList ItemsUntilEmpty(const QString& list, const QString& delimiter)
{
    QStringList items;
    int position = -1;
    for (;;) {
        const QString item = CommonProcs::NextToken(list, position, delimiter, QString());
        if (item.isEmpty() || item == delimiter)
            break;
        items.append(item);
    }
    return items;
}

// A configuration value read as a 32-bit number; a value that is no number
// raises the type-mismatch error, as any conversion of the platform would.
qint32 ToLong(const QVariant& value)
{
    return Compat::CLng(Compat::ToDouble(value, Compat::DecimalSeparatorOf(), Compat::GroupSeparatorOf()));
}

struct SubmitterNameTable {
    bool built = false;
    QString version;
    QHash<QString, QString> engines; // upper-cased target name -> "A, B, "
};

SubmitterNameTable& Table()
{
    static SubmitterNameTable table;
    return table;
}

} // namespace

namespace GlobalModule {

QString GetEngineList()
{
    return ReadEngineList(EngineConfig(), QString());
}

QString GetAlternateEngineList()
{
    return ReadEngineList(EngineConfig(), QStringLiteral("Alternate"));
}

QString GetSubmitterEngineList()
{
    return ReadEngineList(SubmitterConfig(), QString());
}

qint32 ProgramVersionValue(bool majorZeroAsThree)
{
    qint32 major = ProgramMajorVersion();
    if (major == 0 && majorZeroAsThree)
        major = 3;
    const QString version =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationVersion() : QString();
    bool ok = false;
    qint32 minor = version.section(QLatin1Char('.'), 1, 1).toInt(&ok);
    if (!ok)
        minor = 0;
    const double value = major * 10000.0 + minor + ProgramRevision() / 10000.0;
    return static_cast<qint32>(Compat::RoundHalfEven(value));
}

QString GetMaxPages(const QString& engine)
{
    const QString direct = ReadText(SubmitterConfig(), engine + QStringLiteral("MaxPages"));
    if (!direct.isEmpty())
        return direct;
    QString value;
    const QStringList targets = LinesUntilEmpty(ReadText(EngineConfig(), engine + QStringLiteral("SubmitterName")));
    for (const QString& target : targets) {
        value = ReadText(SubmitterConfig(), CommonProcs::EngineKey(target) + QStringLiteral("MaxPages"));
        if (!value.isEmpty())
            break;
    }
    if (value.isEmpty()
        || !Compat::IsNumeric(value, Compat::DecimalSeparatorOf(), Compat::GroupSeparatorOf()))
        return QStringLiteral("40");
    return value;
}

QString GetSubmitterName(const QString& engine)
{
    const QString value = ReadText(EngineConfig(), engine + QStringLiteral("SubmitterName"));
    if (value.isEmpty())
        return engine;
    const qsizetype lineEnd = value.indexOf(CrLf);
    return lineEnd < 0 ? value : value.left(lineEnd);
}

QString GetEnginesForSubmitterName(const QString& name)
{
    SubmitterNameTable& table = Table();
    const QString version = ReadText(EngineConfig(), QStringLiteral("VERSION"), QStringLiteral("0"));
    if (!table.built || version != table.version) {
        table.engines.clear();
        for (QString item : ItemsUntilEmpty(GetEngineList(), QStringLiteral(","))) {
            item = item.trimmed();
            const QStringList targets = LinesUntilEmpty(
                ReadText(EngineConfig(), CommonProcs::EngineKey(item) + QStringLiteral("SubmitterName")));
            for (const QString& target : targets)
                table.engines[Compat::UpperUnits(target)] += item + QStringLiteral(", ");
        }
        table.version = version;
        table.built = true;
    }
    QString engines = table.engines.value(Compat::UpperUnits(name));
    if (engines.endsWith(QStringLiteral(", ")))
        engines.chop(2);
    return engines;
}

void ResetSubmitterNameTable()
{
    Table() = SubmitterNameTable();
}

QString GetCriticEngineList()
{
    TraceScope trace(Module, QStringLiteral("Function GetCriticEngineList"));
    const QString list = GetEngineList();
    const QString suppressedList = ReadText(EngineConfig(), QStringLiteral("EnginelistCriticSuppressed")).trimmed();
    if (suppressedList.isEmpty())
        return list;
    QStringList suppressed;
    for (const QString& item : ItemsUntilEmpty(suppressedList, QStringLiteral(",")))
        suppressed.append(Compat::UpperUnits(item.trimmed()));
    QStringList kept;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty() && suppressed.contains(Compat::UpperUnits(trimmed)))
            continue;
        kept.append(item);
    }
    return kept.join(QLatin1Char(',')).trimmed();
}

QString ResolveAlternateEngine(const QString& engine)
{
    const QString alternate =
        ReadText(EngineConfig(), CommonProcs::EngineKey(engine) + QStringLiteral("AlternateEngine"));
    if (alternate.isEmpty() || alternate == engine)
        return engine;
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), engine, QStringLiteral("UseAlternateEngine"),
                                    engine);
}

QString GetAlternateEngineNotices(const QString& list, const QString& delimiter)
{
    QString notices;
    CommonProcs::ListState state;
    for (QString item = CommonProcs::FirstListItem(list, delimiter, state); !item.isEmpty();
         item = CommonProcs::NextListItem(state)) {
        const QString key = CommonProcs::EngineKey(item);
        if (ReadText(EngineConfig(), key + QStringLiteral("AlternateEngine")).isEmpty())
            continue;
        const QString notice = ReadText(EngineConfig(), key + QStringLiteral("AlternateEngineText")).trimmed();
        const QString choice = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), item,
                                                        QStringLiteral("UseAlternateEngine"), item);
        if (choice == item && !notice.isEmpty())
            notices += notice + CrLf;
    }
    return notices;
}

} // namespace GlobalModule

namespace modSerpcompass {

namespace {

// IsEngineDisabled with the engine's settings read by read(setting, default).
template <typename Read>
bool EngineDisabled(QString& sMessage, bool bTestOnly, Read&& read)
{
    QString text = read(QLatin1StringView("EngineDisabled"), QVariant(QString())).toString().trimmed();
    if (!text.isEmpty()) {
        const qint32 limit = ToLong(read(QLatin1StringView("DisabledPriorToVersion"), QVariant(0)));
        if (limit > 0 && GlobalModule::ProgramVersionValue(true) >= limit)
            text.clear();
    }
    if (bTestOnly || text.isEmpty())
        return !text.isEmpty();
    sMessage += text;
    return true;
}

} // namespace

bool IsEngineDisabled(QString& sMessage, const QString& engine, bool bTestOnly)
{
    return EngineDisabled(sMessage, bTestOnly, [&engine](QLatin1StringView setting, const QVariant& defaultValue) {
        return GlobalModule::GetCachedEngineValue(engine, QString(setting), defaultValue);
    });
}

bool IsEngineDisabledInDefinitions(QString& sMessage, const QString& engine, bool bTestOnly)
{
    const ConfigStore& definitions = GlobalModule::EngineConfig();
    return EngineDisabled(sMessage, bTestOnly,
                          [&engine, &definitions](QLatin1StringView setting, const QVariant& defaultValue) {
                              return definitions.Get(URLModule::EngineKey(engine, setting), defaultValue);
                          });
}

bool GetEngineBulletin(QString& sReport, const QString& engine, bool bTestOnly, bool bMentionSuppressed)
{
    QString bulletin =
        GlobalModule::GetCachedEngineValue(engine, QStringLiteral("EngineBulletin"), QString()).toString().trimmed();
    if (bulletin.isEmpty() && !bMentionSuppressed) {
        bulletin = GlobalModule::GetCachedEngineValue(engine, QStringLiteral("BulletinSuppressExclude"), QString())
                       .toString()
                       .trimmed();
    }
    if (!bulletin.isEmpty()) {
        const qint32 limit =
            ToLong(GlobalModule::GetCachedEngineValue(engine, QStringLiteral("BulletinPriorToVersion"), 0));
        if (limit > 0 && GlobalModule::ProgramVersionValue(false) >= limit)
            bulletin.clear();
    }
    if (bTestOnly || bulletin.isEmpty())
        return !bulletin.isEmpty();
    sReport += QStringLiteral("<!--BeginBulletin-->") + CrLf + bulletin + CrLf + QStringLiteral("<!--EndBulletin-->");
    return true;
}

} // namespace modSerpcompass

/*
 * Loads engine definitions for tests from a readable text file into a configuration store, and
 * puts a custom engine file where the program looks for it. LoadEngineDefinitions reads line by
 * line, carrying the current engine's key as a prefix for the settings that follow, and Unescape
 * decodes each value. LoadEngineFixtures first empties the global state that earlier definitions
 * may have filled.
 */
#include "tests/support/engine_fixtures.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_patterns.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// One pass from left to right keeps an escaped backslash from joining the letter after it: "\\n"
// becomes a backslash and an n, not a line feed, which chained replacements could get wrong. An
// unknown escape such as "\x" and a lone backslash at the end stay as they are.
QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('r')) {
                out += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString EngineFixturePath(const QString& name)
{
    return FixturePath(QStringLiteral("engines/") + name);
}

bool LoadEngineDefinitions(const QString& path, ConfigStore& store, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open ") + path;
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    QString engineKey;
    int lineNumber = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Comments and blank lines are counted too, so the number in an error matches the file.
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            // The empty prefix also holds for settings before the first heading, which are stored
            // as product-wide keys.
            engineKey = name.isEmpty() ? QString() : CommonProcs::EngineKey(name);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // This catches both a missing "=" (-1) and an empty setting name (0). Settings read before
        // the bad line remain in the store.
        if (equals <= 0) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(line);
            return false;
        }
        // Only the first "=" divides, so "A=b=c" stores "b=c" under A. Nothing is trimmed: spaces
        // around the sign become part of the name or value.
        store.Set(engineKey + line.left(equals), Unescape(line.mid(equals + 1)));
    }
    return true;
}

bool LoadEngineFixtures()
{
    GlobalModule::EngineConfig().Clear();
    // Cached values have to go with the store, or lookups could still answer from the previous
    // test's definitions.
    URLModule::ClearCachedEngineValues();
    GlobalModule::ResetCustomConfig();
    GlobalModule::EnginePatterns().clear();
    return LoadEngineDefinitions(EngineFixturePath(QStringLiteral("engines.txt")), GlobalModule::EngineConfig());
}

bool InstallCustomEngineFixture()
{
    const QString target = AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName());
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so a file left from an earlier call would make it fail.
    QFile::remove(target);
    if (!QFile::copy(EngineFixturePath(QStringLiteral("Custom.cfg")), target))
        return false;
    return GlobalModule::LoadCustomConfig();
}

#include "platform/transfer_limits.h"

#include "platform/common_procs.h"
#include "platform/ini_file.h"

#include <chrono>

namespace TransferLimits {

namespace {

// The positive number of the setting, or the default.
qint64 Read(const char* key, qint64 defaultValue)
{
    QString text = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"),
                                            QLatin1String(key), QString())
                       .trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Anything beyond a terabyte or a year is a typing slip, not a bound.
    if (!ok || value < 1 || value > 1e12)
        return defaultValue;
    return qint64(value);
}

// Both limits as last read. A request that names neither asks for both: they
// are read again when this process saved a settings file since, when the
// settings file is another, or when they were read more than a second ago
// (another program may have changed the file), not for every request.
struct Limits {
    QString settingsFile;
    quint64 saves = 0;
    std::chrono::steady_clock::time_point readAt;
    bool read = false;
    qint64 sizeLimit = DefaultSizeLimit;
    qint64 timeoutMs = DefaultTimeoutSeconds * 1000;
};

const Limits& Current()
{
    // Each thread keeps its own.
    thread_local Limits limits;
    const auto now = std::chrono::steady_clock::now();
    const quint64 saves = IniFile::SaveCount();
    const QString file = CommonProcs::SettingsFile();
    if (!limits.read || limits.saves != saves || now - limits.readAt >= std::chrono::seconds(1)
        || limits.settingsFile != file) {
        limits.sizeLimit = Read("SizeLimit", DefaultSizeLimit);
        limits.timeoutMs = Read("TimeOut", DefaultTimeoutSeconds) * 1000;
        limits.settingsFile = file;
        limits.saves = saves;
        limits.readAt = now;
        limits.read = true;
    }
    return limits;
}

} // namespace

qint64 SizeLimit()
{
    return Current().sizeLimit;
}

qint64 TimeoutMs()
{
    return Current().timeoutMs;
}

} // namespace TransferLimits

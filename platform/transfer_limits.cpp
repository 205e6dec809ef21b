#include "platform/transfer_limits.h"

#include "platform/common_procs.h"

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

} // namespace

qint64 SizeLimit()
{
    return Read("SizeLimit", DefaultSizeLimit);
}

qint64 TimeoutMs()
{
    return Read("TimeOut", DefaultTimeoutSeconds) * 1000;
}

} // namespace TransferLimits

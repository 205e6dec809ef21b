#pragma once

#include <QtGlobal>

// The bounds every request and every decompression of outside data keeps unless its
// caller names its own: the most bytes a body (or an unpacked body) may grow to, and
// the longest a request may take. Both are settings of the settings file, section
// "HTTPDownload": "SizeLimit" in bytes (default 16 MiB) and "TimeOut" in seconds
// (default 120). A missing, unreadable or non-positive value gives the default.
namespace TransferLimits {

inline constexpr qint64 DefaultSizeLimit = 16 * 1024 * 1024;
inline constexpr qint64 DefaultTimeoutSeconds = 120;

// Bytes; always above 0.
qint64 SizeLimit();
// Milliseconds; always above 0.
qint64 TimeoutMs();

// The limit a caller asked for when above 0, else SizeLimit().
inline qint64 SizeLimitOr(qint64 requested)
{
    return requested > 0 ? requested : SizeLimit();
}

} // namespace TransferLimits

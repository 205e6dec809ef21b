#pragma once

#include <QByteArray>

namespace GlobalModule {

// Inflates a deflate-compressed HTTP body with zlib. raw selects raw deflate
// data (no header, no check value); otherwise the data is zlib-wrapped.
//
// In raw mode one zero byte is appended to input first, as the callers have
// always seen it. On success result holds the decompressed bytes (a single
// zero byte for a stream that holds no data) and the answer is true. On
// failure (not deflate data, a stream cut short) result is input as it then
// stands and the answer is false; callers take a result as the page only when
// it holds at least two bytes.
//
// The output stops at sizeLimit bytes (0: TransferLimits::SizeLimit()): result
// then holds that many, the answer is true and *cut (when given) becomes true,
// so the caller knows the page is incomplete.
bool InflateBytes(QByteArray& input, QByteArray& result, bool raw = true, qint64 sizeLimit = 0,
                  bool* cut = nullptr);

} // namespace GlobalModule

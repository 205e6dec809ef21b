#pragma once

#include <QString>
#include <functional>

namespace GlobalModule {

// Reports to the maker that an engine's page no longer parses (kind 0: the
// search-engine definitions, 1: the submitter configuration). Its own
// failures stay inside it.
void SendConfigError(const QString& enginePackName, const QString& errorCode, const QString& context,
                     qint32 kind);

// Until the automatic error report stands, reports are noted in the trace log
// and handed to the sender installed here (tests install one; nullptr removes it).
using ConfigErrorSender = std::function<void(const QString& enginePackName, const QString& errorCode,
                                             const QString& context, qint32 kind)>;
void SetConfigErrorSender(ConfigErrorSender sender);

} // namespace GlobalModule

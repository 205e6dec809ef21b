#pragma once

#include <QString>

namespace MissionModule {

// The domain without its "www.": empty for an empty text; when the text holds
// "WWW." (letter case ignored) and a "." follows it before any "/" (or no "/"
// follows at all), the text after the first "WWW."; otherwise the text
// unchanged. A path after the domain is kept.
QString GetRootDomain(const QString& text);

} // namespace MissionModule

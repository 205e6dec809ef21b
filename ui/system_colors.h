#pragma once

#include <QtGlobal>

// OLE colours: a value with the high bit set names a Windows system colour by
// its low byte; any other value is an RGB value (red in the low byte).
namespace SystemColors {

// The RGB value for a colour: a system colour is taken from the application's
// palette (0 for an index past the known system colours); any other value
// passes through unchanged.
qint32 Resolve(qint32 oleColor);

} // namespace SystemColors

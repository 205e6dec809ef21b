#pragma once

#include <QString>

// Whether a line that the trace log holds of late contains the text.
bool TraceHas(const QString& text);

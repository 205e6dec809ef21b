#pragma once

// Helpers shared by the files of CommonProcs; not for use outside them.

#include "platform/text_codec.h"

#include <QString>

namespace CommonProcsPrivate {

// Upper case unit by unit, the platform's folding for comparisons that ignore case.
inline QString UpperUnits(const QString& text)
{
    return TextCodec::UpperCase(text);
}

} // namespace CommonProcsPrivate

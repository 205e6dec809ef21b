#pragma once

#include <QtGlobal>

// The minimum size of a resizable window, in twips. Windows that the shared
// helpers size or arrange (EnforceFormMinimumSize, ArrangeMDI) implement it;
// a window without it has no minimum.
class IFormMinSize {
public:
    virtual ~IFormMinSize() = default;
    virtual qint32 FormMinWidth() const = 0;
    virtual qint32 FormMinHeight() const = 0;
};

#pragma once

#include "platform/screen_helper.h"

// The ScreenBackend of Qt's primary screen and override cursor.
class QtScreenBackend : public ScreenBackend {
public:
    bool HasScreen() const override;
    double LogicalDpiX() const override;
    double LogicalDpiY() const override;
    QRect AvailableGeometry() const override;
    QRect Geometry() const override;
    bool CanSetPointer() const override;
    void SetWaitPointer(bool on) override;
};

#pragma once

#include <QString>

class QWidget;

// A window that registers input-validation codes for its controls (the
// Reporter mission window: "[NUM]" for its numeric text boxes and the like).
// Validate::ValidateKeys asks the window for the codes of its active control.
class ValidationMethodProvider {
public:
    virtual ~ValidationMethodProvider() = default;
    // The codes registered for the control; an empty text when none. Never fails.
    virtual QString ValidationMethod(QWidget* control) const
    {
        (void)control;
        return {};
    }
};

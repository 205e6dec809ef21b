#pragma once

#include <QString>

// The page editor's text box as the editor logic sees it. The box holds one
// line break ("\n") per line where the editor text holds CR LF.
class ITextBox {
public:
    virtual ~ITextBox() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // Selects length characters from the 0-based box position start.
    virtual void Select(qint32 start, qint32 length) = 0;
};

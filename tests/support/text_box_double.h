#pragma once

#include "critic/itext_box.h"
#include "critic/page_editor_model.h"

// The page editor's text box as the widget behaves: "\n" line breaks, the
// text and the selection kept as set, and a change notice to the editor on
// every change of its text.
class TextBoxDouble : public ITextBox {
public:
    PageEditorModel* model = nullptr;
    QString text;
    qint32 selStart = -1, selLength = 0;

    QString Text() const override { return text; }
    void SetText(const QString& t) override
    {
        text = t;
        if (model)
            model->TextBufferChanged();
    }
    void Select(qint32 start, qint32 length) override
    {
        selStart = start;
        selLength = length;
    }
    QString Selected() const { return text.mid(selStart, selLength); }
};

#pragma once

#include <QString>
#include <QStringList>

// The custom message box: a text, a title, buttons with the caller's captions
// and an optional check box under the text. Shown through Prompt, so that
// tests script it and unattended runs never wait.
class CustomMessageBox {
public:
    // A check box is shown under the text when this is not empty.
    const QString& CheckBoxText() const { return m_checkBoxText; }
    void SetCheckBoxText(const QString& text) { m_checkBoxText = text; }
    // 0 or 1: set before showing, read after.
    int CheckBoxValue() const { return m_checkBoxValue; }
    void SetCheckBoxValue(int value) { m_checkBoxValue = value != 0 ? 1 : 0; }
    // The 1-based number of the button last pressed (0 before any).
    int Choice() const { return m_choice; }
    void SetChoice(int choice) { m_choice = choice; }
    // True while the box is shown.
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // Shows the box modally with buttonCount buttons (captions one per button) and answers the
    // 1-based number of the button pressed (also left in Choice); 0 when the box was closed
    // without a button (callers take an answer outside the buttons as they see fit).
    int ShowCustom(const QString& text, const QString& title, int buttonCount, const QStringList& captions);
    // The same with a check-box caption (empty: none); CheckBoxValue then holds the box.
    int MsgBoxEx(const QString& text, const QString& title, const QString& checkBoxText, int buttonCount,
                 const QStringList& captions);

    // Back to the state of a new box (check box text and value, choice).
    void Reset();

private:
    QString m_checkBoxText;
    int m_checkBoxValue = 0;
    int m_choice = 0;
    bool m_visible = false;
};

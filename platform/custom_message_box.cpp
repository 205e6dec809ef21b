/*
 * Shows a box through Prompt and carries the check-box state, the visible flag and the last choice
 * in the object from one call to the next, until Reset.
 */
#include "platform/custom_message_box.h"

#include "platform/prompt.h"

int CustomMessageBox::ShowCustom(const QString& text, const QString& title, int buttonCount,
                                 const QStringList& captions)
{
    // mid() takes a negative length as "up to the end", so the clamp turns a count of -1 into no
    // captions, which gives the single OK button. A count of 3 with two captions shows two
    // buttons.
    QStringList buttons = captions.mid(0, qMax(buttonCount, 0));
    if (buttons.isEmpty())
        buttons.append(QStringLiteral("OK"));
    int value = m_checkBoxValue;
    m_visible = true;
    const int answer = Prompt::ShowCustom(text, title, buttons, m_checkBoxText,
                                          m_checkBoxText.isEmpty() ? nullptr : &value);
    m_visible = false;
    // Without a check box the value set earlier stays as it was.
    if (!m_checkBoxText.isEmpty())
        m_checkBoxValue = value != 0 ? 1 : 0;
    m_choice = answer;
    return answer;
}

int CustomMessageBox::MsgBoxEx(const QString& text, const QString& title, const QString& checkBoxText,
                               int buttonCount, const QStringList& captions)
{
    m_checkBoxText = checkBoxText;
    return ShowCustom(text, title, buttonCount, captions);
}

void CustomMessageBox::Reset()
{
    m_checkBoxText.clear();
    m_checkBoxValue = 0;
    m_choice = 0;
    m_visible = false;
}

/*
 * Keeps one QAction per button in m_actions; the number callers use is the list index plus one.
 * Captions, tool tips, pictures and the enabled state are reached through ActionOf, which turns a
 * bad number into nullptr, so those calls need no range check of their own. Button goes one step
 * further, from the action to the widget the tool bar made for it, for what a widget alone has,
 * such as a drop-down menu. Clicks come back from the action as ButtonClicked with the same
 * number.
 */
#include "ui/shell/cool_bar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

CoolBar::CoolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("picCoolBar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
}

QAction* CoolBar::ActionOf(qint32 button) const
{
    if (button < 1 || button > ButtonCount())
        return nullptr;
    return m_actions.at(button - 1);
}

qint32 CoolBar::AddButton(const QString& caption, const QString& toolTip, bool hasDropDown)
{
    auto* action = new QAction(caption, this);
    action->setToolTip(toolTip);
    // The count before the append, plus one: the first button gets 0 + 1 = 1. The click handler
    // below keeps this number, so removing or reordering entries of m_actions would make the
    // numbers disagree.
    const qint32 number = ButtonCount() + 1;
    action->setObjectName(QStringLiteral("CoolBarButton%1").arg(number));
    addAction(action);
    m_actions.append(action);
    connect(action, &QAction::triggered, this, [this, number] { emit ButtonClicked(number); });
    // Works only after addAction, which makes the widget, and after the append, since Button looks
    // the number up in m_actions.
    if (auto* button = Button(number)) {
        button->setObjectName(QStringLiteral("CoolBarButton%1").arg(number));
        if (hasDropDown)
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return number;
}

void CoolBar::SetGroupStart(qint32 button)
{
    QAction* action = ActionOf(button);
    if (action == nullptr || m_groupStarts.contains(button))
        return;
    // The separator's action does not go into m_actions, so the buttons keep their numbers.
    insertSeparator(action);
    m_groupStarts.append(button);
}

bool CoolBar::IsGroupStart(qint32 button) const
{
    return m_groupStarts.contains(button);
}

void CoolBar::SetLargeButtons(bool large)
{
    m_large = large;
    setIconSize(large ? QSize(32, 32) : QSize(16, 16));
}

void CoolBar::EnableButton(qint32 button, bool enabled)
{
    if (QAction* action = ActionOf(button))
        action->setEnabled(enabled);
}

bool CoolBar::ButtonEnabled(qint32 button) const
{
    const QAction* action = ActionOf(button);
    return action != nullptr && action->isEnabled();
}

void CoolBar::SetButtonCaption(qint32 button, const QString& caption)
{
    if (QAction* action = ActionOf(button))
        action->setText(caption);
}

QString CoolBar::ButtonCaption(qint32 button) const
{
    const QAction* action = ActionOf(button);
    return action != nullptr ? action->text() : QString();
}

void CoolBar::SetButtonToolTip(qint32 button, const QString& toolTip)
{
    if (QAction* action = ActionOf(button))
        action->setToolTip(toolTip);
}

QString CoolBar::ButtonToolTip(qint32 button) const
{
    const QAction* action = ActionOf(button);
    return action != nullptr ? action->toolTip() : QString();
}

void CoolBar::SetButtonPicture(qint32 button, const QIcon& picture)
{
    if (QAction* action = ActionOf(button))
        action->setIcon(picture);
}

void CoolBar::SetDropDownMenu(qint32 button, QMenu* menu)
{
    if (QToolButton* widget = Button(button))
        widget->setMenu(menu);
}

void CoolBar::Redraw()
{
    update();
}

QToolButton* CoolBar::Button(qint32 button) const
{
    QAction* action = ActionOf(button);
    return action != nullptr ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

#include "moc_cool_bar.cpp"

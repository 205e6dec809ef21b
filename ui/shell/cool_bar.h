#pragma once

#include <QList>
#include <QString>
#include <QToolBar>
#include <QtGlobal>

class QAction;
class QMenu;
class QToolButton;

// The picture tool bar along the top of the main window. Buttons are numbered
// from 1 in the order they were added; a number outside 1..ButtonCount() is
// ignored by every call (and reads as a disabled button without texts).
class CoolBar : public QToolBar {
    Q_OBJECT

public:
    explicit CoolBar(QWidget* parent = nullptr);

    // Appends the next button and answers its number. A button with a drop-down
    // opens the menu given to SetDropDownMenu from its arrow.
    qint32 AddButton(const QString& caption, const QString& toolTip, bool hasDropDown);
    qint32 ButtonCount() const { return static_cast<qint32>(m_actions.size()); }
    // The button begins a new group (a separator before it); once per button.
    void SetGroupStart(qint32 button);
    bool IsGroupStart(qint32 button) const;
    // Large (32 pixel) or small (16 pixel) pictures.
    void SetLargeButtons(bool large);
    bool LargeButtons() const { return m_large; }
    // A disabled button is drawn disabled and does not click.
    void EnableButton(qint32 button, bool enabled);
    bool ButtonEnabled(qint32 button) const;
    void SetButtonCaption(qint32 button, const QString& caption);
    QString ButtonCaption(qint32 button) const;
    void SetButtonToolTip(qint32 button, const QString& toolTip);
    QString ButtonToolTip(qint32 button) const;
    void SetButtonPicture(qint32 button, const QIcon& picture);
    void SetDropDownMenu(qint32 button, QMenu* menu);
    // Repaints after changes.
    void Redraw();

    // The button's widget (what a person clicks); nullptr for a number without a button.
    QToolButton* Button(qint32 button) const;

signals:
    // A click on the button (not on its drop-down arrow).
    void ButtonClicked(qint32 button);

private:
    QAction* ActionOf(qint32 button) const;

    QList<QAction*> m_actions;
    QList<qint32> m_groupStarts;
    bool m_large = true;
};

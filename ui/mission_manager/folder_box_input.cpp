#include "ui/mission_manager/folder_box_input.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

FolderBoxInput::FolderBoxInput(QComboBox* box) : QObject(box), m_box(box)
{
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The box would otherwise take a typed text that equals one of its
    // entries, on Enter or when the focus leaves, for a pick of that entry.
    if (QLineEdit* edit = box->lineEdit()) {
        disconnect(edit, &QLineEdit::editingFinished, box, nullptr);
        disconnect(edit, &QLineEdit::returnPressed, box, nullptr);
    }
    box->installEventFilter(this);
    connect(box, &QComboBox::activated, this, &FolderBoxInput::Picked);
}

void FolderBoxInput::Apply()
{
    m_applying = true;
    emit Typed();
    m_applying = false;
}

bool FolderBoxInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (!m_applying)
                Apply();
            return true;
        }
    }
    if (watched == m_box && event->type() == QEvent::FocusOut) {
        // Opening the box's own list, or another program taking the
        // screen, leaves the text as it is; so does the box losing the focus
        // because it is locked or put away, above all while a folder it
        // applied is being listed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && m_box->isEnabled()
            && m_box->isVisible() && !m_applying)
            Apply();
    }
    return QObject::eventFilter(watched, event);
}

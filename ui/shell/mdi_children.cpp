#include "ui/shell/mdi_children.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MdiChildren {

QWidget* FrameOf(QWidget* form)
{
    if (form == nullptr)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

void Activate(QWidget* form)
{
    if (form == nullptr)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub != nullptr && sub->mdiArea() != nullptr)
        sub->mdiArea()->setActiveSubWindow(sub);
    form->setFocus();
}

void ReleaseLater(QWidget* form)
{
    if (QWidget* frame = FrameOf(form))
        frame->deleteLater();
}

} // namespace MdiChildren

#include "tests/support/caption_cuts.h"

#include "ui/caption_fit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

QString CaptionOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return {};
}

QStringList CutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisible() || !CaptionFit::HasCaption(child))
            continue;
        const int shortfall = CaptionFit::Shortfall(child);
        if (shortfall > 0)
            cut << QStringLiteral("%1 \"%2\" lacks %3 px").arg(child->objectName(), CaptionOf(child)).arg(shortfall);
        // Nor do the lines of a label lie over a control or caption beside it.
        if (!qobject_cast<const QLabel*>(child))
            continue;
        for (const QWidget* other : child->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != child && other->isVisible() && !other->isWindow()
                && (CaptionFit::HasCaption(other) || !qobject_cast<const QLabel*>(other))
                && child->geometry().intersects(other->geometry()))
                cut << QStringLiteral("%1 \"%2\" lies over %3").arg(child->objectName(), CaptionOf(child),
                                                                      other->objectName());
        }
    }
    return cut;
}

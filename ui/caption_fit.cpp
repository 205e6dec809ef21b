/*
 * Measures how many pixels a widget's caption lacks and enlarges the widget by that amount. An
 * event filter on the application calls GrowToText whenever a widget is shown, and GrowAll does
 * the same for a whole window on request. GrowToText relies on OwnShortfall, which picks the
 * measurement by widget kind, and then widens the group boxes around the widget. Widgets placed by
 * a layout, or lying under a container marked with SetArrangedByOwner, are left alone. The mark
 * must therefore be set before the children are shown.
 */
#include "ui/caption_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <algorithm>

namespace {

// The dynamic property of a container whose own layout pass fits its captions.
constexpr const char* kArrangedByOwner = "rankwrightArrangedByOwner";

// The caption as drawn: "&&" shows one "&", a single "&" marks the access key.
QString ShownText(const QString& text)
{
    // For example, "Save && E&xit" becomes "Save & Exit". Skipping the second "&" of a pair keeps
    // it from being read as the start of another marker; a lone "&" at the end simply disappears.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

int TextWidth(const QWidget* widget, const QString& text)
{
    // Line breaks split the caption and the widest line counts, since the lines are stacked and
    // share the same width.
    int widest = 0;
    for (const QString& line : ShownText(text).split(u'\n'))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

int LabelShortfall(const QLabel* label)
{
    // A label that shows a picture has no caption to fit. A wrapping label is short of height at
    // its present width; any other label is short of width against its size hint.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return 0;
    if (label->wordWrap())
        return std::max(0, label->heightForWidth(label->width()) - label->height());
    return std::max(0, label->sizeHint().width() - label->width());
}

// The pixels a button lacks for the caption at its present width (negative:
// what it has to spare); 0 for a kind of button not measured.
int ButtonLack(const QAbstractButton* button, const QString& text)
{
    QStyleOptionButton option;
    // The style works out the contents rectangle from this option, so it needs the button's real
    // size and state as well as its text and icon.
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        return 0;
    // The room is what the style leaves inside the bevel, or beside the indicator. With a push
    // button 80 wide, 70 of it for contents, and a text of 90, needed is 94 and the result 24.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int needed = TextWidth(button, text);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (contents == QStyle::SE_PushButtonContents)
        needed += 4; // the focus frame's inset on either side
    return needed - room.width();
}

int ButtonShortfall(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return 0;
    // Spare room comes out of ButtonLack as a negative number; it is cut to 0 here because a
    // shortfall never asks for shrinking.
    return std::max(0, ButtonLack(button, button->text()));
}

int GroupBoxShortfall(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return 0;
    // The title sits within the frame's left and right insets.
    const int needed = TextWidth(box, box->title()) + 2 * box->fontMetrics().averageCharWidth() + 8;
    // With a title of 100 pixels and an average character of 7, needed is 100 + 14 + 8 = 122; a
    // box 110 wide lacks 12.
    return std::max(0, needed - box->width());
}

class ShowFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees events of non-widget objects too, so the type test must come before the
        // cast. The growth happens before the widget handles its own show event.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            CaptionFit::GrowToText(static_cast<QWidget*>(watched));
        // Returning false lets the show event go on to the widget; true would swallow it.
        return false;
    }
};

} // namespace

namespace CaptionFit {

bool HasCaption(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty() && label->pixmap().isNull();
    // Only these three button kinds count, the same ones that ButtonLack measures; a tool button,
    // for instance, has no caption in this sense.
    if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
        || qobject_cast<const QRadioButton*>(widget))
        return !static_cast<const QAbstractButton*>(widget)->text().isEmpty();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return !box->title().isEmpty();
    return false;
}

int Shortfall(const QWidget* widget)
{
    // OwnShortfall accepts null and answers 0 for it, which is why this call may stand before the
    // null test.
    const int own = OwnShortfall(widget);
    if (!widget || widget->isWindow())
        return own;
    // The room is what the ancestors leave of the widget.
    QRect shown = widget->rect();
    for (const QWidget* at = widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        // Each turn moves the rectangle into the parent's coordinates and cuts it to the parent. A
        // widget 100 wide at x = 50 in a parent 120 wide keeps 70, so 30 is added to its own
        // shortfall. One lying wholly outside keeps nothing and lacks its full width.
        shown.translate(at->pos());
        shown &= at->parentWidget()->rect();
    }
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label && label->wordWrap())
        return own + std::max(0, widget->height() - shown.height());
    return own + std::max(0, widget->width() - shown.width());
}

int OwnShortfall(const QWidget* widget)
{
    if (!widget || widget->isWindow())
        return 0;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return LabelShortfall(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return ButtonShortfall(button);
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return GroupBoxShortfall(box);
    return 0;
}

int NeededWidth(const QWidget* widget, const QString& caption)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // A null caption means the button's own text, whereas an empty but non-null one gives 0.
        // Since ButtonLack may be negative, the answer can be smaller than the present width: 80
        // wide with 10 to spare gives 70.
        const QString text = caption.isNull() ? button->text() : caption;
        return text.isEmpty() ? 0 : button->width() + ButtonLack(button, text);
    }
    // For labels and group boxes the caption argument is ignored and the widget's own text is
    // measured.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->sizeHint().width();
    return widget ? widget->width() + OwnShortfall(widget) : 0;
}

void GrowToText(QWidget* widget)
{
    // A widget in a layout is sized by the layout, which asks for its text.
    if (!widget || widget->isWindow() || IsArrangedByOwner(widget))
        return;
    if (const QWidget* parent = widget->parentWidget(); parent && parent->layout()
                                                        && parent->layout()->indexOf(widget) >= 0)
        return;
    // A frame placed after its children holds those whose captions grew.
    if (qobject_cast<QGroupBox*>(widget) && !widget->layout()) {
        // This first step only makes the frame larger, never smaller, and runs before the frame's
        // own title is measured, so the title is judged against the new width.
        int right = widget->width();
        int bottom = widget->height();
        for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Children that start beyond the frame's present right or bottom edge are skipped;
            // otherwise a child parked out of sight would stretch the frame out to itself.
            if (child->isHidden() || child->isWindow() || !HasCaption(child) || child->x() >= widget->width()
                || child->y() >= widget->height())
                continue;
            // QRect::right() is x + width - 1, so 1 is added to get the width that just encloses
            // the child.
            right = std::max(right, child->geometry().right() + 1);
            bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
        if (right > widget->width() || bottom > widget->height())
            widget->resize(right, bottom);
    }
    const int shortfall = OwnShortfall(widget);
    if (shortfall <= 0)
        return;
    QRect geometry = widget->geometry();
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label && label->wordWrap()) {
        geometry.setHeight(geometry.height() + shortfall);
    } else if (label && (label->alignment() & Qt::AlignRight)) {
        // Moving only the left edge outwards keeps the right edge, to which the text is aligned,
        // in place.
        geometry.setLeft(geometry.left() - shortfall);
    } else if (label && (label->alignment() & Qt::AlignHCenter)) {
        // The growth is split over both sides to keep the centre. A shortfall of 5 moves the left
        // edge by 2 and the right by 3, so no pixel is lost to the division.
        geometry.adjust(-shortfall / 2, 0, shortfall - shortfall / 2, 0);
    } else {
        geometry.setWidth(geometry.width() + shortfall);
    }
    widget->setGeometry(geometry);
    // The frames around it grow to hold it. Other containers arrange their
    // parts on every resize and are left as they are.
    for (QWidget* child = widget; QWidget* parent = child->parentWidget(); child = parent) {
        // The walk outwards ends at the first parent that is not a plain group box: a window, a
        // frame with a layout or any other container.
        if (!qobject_cast<QGroupBox*>(parent) || parent->isWindow() || parent->layout())
            break;
        const QRect inner = child->geometry();
        const int width = std::max(parent->width(), inner.right() + 1);
        const int height = std::max(parent->height(), inner.bottom() + 1);
        // A frame that already holds the child does not change, so the frames further out need no
        // change either.
        if (width == parent->width() && height == parent->height())
            break;
        // A frame placed by its parent's layout keeps the size that layout gave it.
        if (const QWidget* above = parent->parentWidget(); above && above->layout()
                                                            && above->layout()->indexOf(parent) >= 0)
            break;
        parent->resize(width, height);
    }
}

void GrowAll(QWidget* window)
{
    if (!window)
        return;
    // The search covers children at any depth. isVisibleTo asks whether a child would appear if
    // the window did, so this also works before the window is shown, while children hidden on
    // purpose are skipped.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isVisibleTo(window))
            GrowToText(child);
    }
}

void SetArrangedByOwner(QWidget* container)
{
    if (container)
        container->setProperty(kArrangedByOwner, true);
}

bool IsArrangedByOwner(const QWidget* widget)
{
    // The test looks at the parent at each step, never at the widget itself, so a marked container
    // can still grow to its own caption. A marked window counts too, as the parent of the last
    // widget visited.
    for (const QWidget* at = widget; at && !at->isWindow(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (parent && parent->property(kArrangedByOwner).toBool())
            return true;
    }
    return false;
}

void InstallForApplication()
{
    // One filter serves the whole application. A second call does nothing, as a second filter
    // would do the work twice; a call before the application object exists also does nothing and
    // can be repeated later. The application owns the filter.
    static ShowFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ShowFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace CaptionFit

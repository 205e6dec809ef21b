/*
 * Walks all descendants of a window and collects one line of text per layout fault. Each visible
 * widget first goes through PartlyShownTexts, which measures text against room by widget type;
 * those with a caption are then checked for missing pixels, and labels for overlap with their
 * siblings. Sizes are read from live geometry and font metrics, so the window has to be shown and
 * laid out before the call.
 */
#include "tests/support/caption_cuts.h"

#include "ui/caption_fit.h"

#include "ui/controls/multilist.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

// A null widget gives the empty string too, as qobject_cast passes null through.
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

namespace {

int TextWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().horizontalAdvance(text);
}

// The texts that show only in part although they need not, or show their end.
void PartlyShownTexts(const QWidget* child, QStringList& cut)
{
    // A line edit scrolls to keep its cursor in view, so a text wider than the box shows its start
    // only with the cursor at 0. Such a text also has to stand whole in the tip; one box can
    // therefore add two lines.
    if (const auto* box = qobject_cast<const QLineEdit*>(child); box && box->isReadOnly() && !box->text().isEmpty()) {
        const int room = box->contentsRect().width() - 8;
        if (TextWidth(box, box->text()) > room && box->cursorPosition() != 0)
            cut << QStringLiteral("%1 shows the end of \"%2\"").arg(box->objectName(), box->text());
        if (TextWidth(box, box->text()) > room && box->toolTip() != box->text())
            cut << QStringLiteral("%1 holds \"%2\" without it whole in its tip").arg(box->objectName(), box->text());
    }
    // An ampersand goes only when no other follows it: "&File" is measured as "File", and "A&&B"
    // as "A&B".
    if (const auto* label = qobject_cast<const QLabel*>(child); label && label->textFormat() != Qt::RichText) {
        // A mnemonic's marker is not shown.
        const QString text = QString(label->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const QString whole = label->toolTip();
        // A value cut to its room while the room holds the whole of it.
        if ((text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026))) && !whole.isEmpty()
            && whole != text && TextWidth(label, whole) <= label->contentsRect().width())
            cut << QStringLiteral("%1 shows \"%2\" of \"%3\" with room for all").arg(label->objectName(), text, whole);
        // A caption of a few words broken over lines.
        if (label->wordWrap() && !text.contains(u'\n') && text.split(u' ', Qt::SkipEmptyParts).size() <= 4
            && TextWidth(label, text) > label->contentsRect().width())
            cut << QStringLiteral("%1 \"%2\" is broken over lines").arg(label->objectName(), text);
    }
    if (const auto* list = qobject_cast<const MultiList*>(child); list && list->ColumnCount() > 0 && list->Count() > 0) {
        // Cut cells beside a third of the list's width empty.
        double columns = 0;
        for (qint32 c = 1; c <= list->ColumnCount(); ++c)
            columns += list->ColumnWidth(c);
        // Column widths and client width are both in twips here, and only the cell texts are
        // compared in pixels. With a client width of 6000, columns of 3900 leave 2100, more than a
        // third, and a cut cell is reported; columns of 4000 leave exactly 2000 and it is not.
        const double empty = list->ClientWidth() - columns;
        bool anyCut = false;
        for (qint32 c = 1; c <= list->ColumnCount() && !anyCut; ++c) {
            const double room = Twips::TwipsToPixelsX(list->ColumnWidth(c)) - 8;
            for (qint32 i = 1; i <= list->Count() && !anyCut; ++i)
                anyCut = TextWidth(list, list->Item(i, c)) > room;
        }
        if (anyCut && empty > list->ClientWidth() / 3)
            cut << QStringLiteral("%1 cuts its cells with a third of its width empty").arg(list->objectName());
    }
}

} // namespace

QStringList CutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        // This stands before the HasCaption filter so that read-only boxes and lists are examined
        // whatever that filter says of them.
        if (child->isVisible())
            PartlyShownTexts(child, cut);
        if (!child->isVisible() || !CaptionFit::HasCaption(child))
            continue;
        const int shortfall = CaptionFit::Shortfall(child);
        if (shortfall > 0)
            cut << QStringLiteral("%1 \"%2\" lacks %3 px").arg(child->objectName(), CaptionOf(child)).arg(shortfall);
        // Nor do the lines of a label lie over a control or caption beside it.
        if (!qobject_cast<const QLabel*>(child))
            continue;
        // Only siblings are compared, because geometry() is relative to the parent and their
        // rectangles share one coordinate system.
        for (const QWidget* other : child->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A sibling that is a window has its geometry in screen coordinates, so it is left
            // out. A label without a caption does not count as covered, and two captioned labels
            // that overlap are reported twice, once from each side.
            if (other != child && other->isVisible() && !other->isWindow()
                && (CaptionFit::HasCaption(other) || !qobject_cast<const QLabel*>(other))
                && child->geometry().intersects(other->geometry()))
                cut << QStringLiteral("%1 \"%2\" lies over %3").arg(child->objectName(), CaptionOf(child),
                                                                      other->objectName());
        }
    }
    return cut;
}

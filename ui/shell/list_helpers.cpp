/*
 * Small helpers that each work on the control they are given and keep no state between calls.
 * Delimited lists go through Elements, so IsInList and both PopulateList calls split a text in the
 * same way. A null control is accepted everywhere and leaves nothing done.
 */
#include "ui/shell/list_helpers.h"

#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/compat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

namespace {

// The elements of a delimited list as the token reader gives them (empty ones included).
QStringList Elements(const QString& list, const QString& delimiter)
{
    // With no delimiter there is nothing to split at: the whole text is one element, and an empty
    // text gives none.
    QStringList elements;
    if (delimiter.isEmpty()) {
        if (!list.isEmpty())
            elements.append(list);
        return elements;
    }
    // NextItem carries its place in position, starting from -1. The end is told by the delimiter
    // itself coming back as the element, so an empty element does not stop the loop and is kept.
    int position = -1;
    for (;;) {
        const QString element = CommonProcs::NextItem(list, position, delimiter);
        if (element == delimiter)
            break;
        elements.append(element);
    }
    return elements;
}

// Fills a list or combo box with the elements of the list (its old items
// cleared); the count of elements, 0 without a control.
template <typename Control>
qint32 FillWithElements(Control* control, const QString& sList, const QString& sDelimiter)
{
    if (control == nullptr)
        return 0;
    control->clear();
    const QStringList elements = Elements(sList, sDelimiter);
    control->addItems(elements);
    return static_cast<qint32>(elements.size());
}

} // namespace

namespace GlobalModule {

void SetComboDropWidth(QComboBox* combo)
{
    // The width is cosmetic, so a failure here is swallowed and the list keeps the width it had.
    try {
        if (combo == nullptr || combo->count() == 0)
            return;
        const QFontMetrics metrics(combo->font());
        int widest = 0;
        // Each item is measured with a trailing space. With a widest item of 100 pixels, a scroll
        // bar of 17 and a frame of 1, the list gets 100 + 17 + 2 = 119. The width is not tracked,
        // so call this again after the items change.
        for (int i = 0; i < combo->count(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i) + QLatin1Char(' ')));
        const QStyle* style = combo->style();
        const int width = widest + style->pixelMetric(QStyle::PM_ScrollBarExtent)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        combo->view()->setMinimumWidth(width);
    } catch (...) {
    }
}

void MakeIndexVisible(QListWidget* ThisListBox, qint16 ThisIndex)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Sub MakeIndexVisible"),
                     {{QStringLiteral("ThisIndex"), ThisIndex}});
    // Scrolls only; the selection stays as it is.
    if (ThisListBox == nullptr || ThisListBox->count() == 0 || ThisIndex < 0 || ThisIndex >= ThisListBox->count())
        return;
    ThisListBox->scrollToItem(ThisListBox->item(ThisIndex), QAbstractItemView::PositionAtTop);
}

void SelectComboItem(QComboBox* combo, const QString& text)
{
    if (combo == nullptr)
        return;
    // Without a match the current selection stays, and the caller is not told; SetListIndexByName
    // reports it.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace GlobalModule

namespace modSerpcompass {

bool IsInList(const QString& sList, const QString& sItem, const QString& sDelimiter)
{
    // CompareText answers 0 for equal texts. The selecting functions below compare with ==
    // instead, so a text found here can still fail to be selected there.
    for (const QString& element : Elements(sList, sDelimiter)) {
        if (Compat::CompareText(element, sItem) == 0)
            return true;
    }
    return false;
}

void LimitComboText(QComboBox* combo, qint16 nMaxLength)
{
    // A combo box has a line edit only while it is editable; otherwise there is nothing to limit.
    if (combo == nullptr || combo->lineEdit() == nullptr)
        return;
    // 0 lifts the limit, as for the combo box of the platform.
    combo->lineEdit()->setMaxLength(nMaxLength > 0 ? nMaxLength : 32767);
}

qint32 PopulateList(QComboBox* control, const QString& sList, const QString& sDelimiter)
{
    return FillWithElements(control, sList, sDelimiter);
}

qint32 PopulateList(QListWidget* control, const QString& sList, const QString& sDelimiter)
{
    return FillWithElements(control, sList, sDelimiter);
}

qint32 SetListIndexByName(QComboBox* control, const QString& sItem)
{
    if (control == nullptr)
        return -1;
    for (int i = 0; i < control->count(); ++i) {
        if (control->itemText(i) == sItem) {
            // Changing the index emits the combo box's signals, so connected slots run before the
            // index is returned.
            control->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

qint32 SetListIndexByName(QListWidget* control, const QString& sItem)
{
    if (control == nullptr)
        return -1;
    for (int i = 0; i < control->count(); ++i) {
        if (control->item(i)->text() == sItem) {
            control->setCurrentRow(i);
            return i;
        }
    }
    return -1;
}

} // namespace modSerpcompass

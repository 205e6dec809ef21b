/*
 * Turns a row number into a point in the list and sends mouse events there.
 */
#include "tests/support/multilist_rows.h"

#include "ui/controls/multilist.h"

#include <QTest>

QPoint MultiListRowPoint(const MultiList& list, qint32 row)
{
    return QPoint(20, list.PositionFromIndex(row) + 3);
}

void ClickMultiListRow(MultiList& list, qint32 row)
{
    QTest::mouseClick(&list, Qt::LeftButton, {}, MultiListRowPoint(list, row));
}

void DoubleClickMultiListRow(MultiList& list, qint32 row)
{
    ClickMultiListRow(list, row);
    QTest::mouseDClick(&list, Qt::LeftButton, {}, MultiListRowPoint(list, row));
    // The double-click event stands for the second press, so the button still needs its release.
    QTest::mouseRelease(&list, Qt::LeftButton, {}, MultiListRowPoint(list, row));
}

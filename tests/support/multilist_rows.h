#pragma once

#include <QPoint>
#include <QtGlobal>

class MultiList;

// A person at a MultiList: a point inside a row (1 to Count()), and clicks on it.
QPoint MultiListRowPoint(const MultiList& list, qint32 row);
void ClickMultiListRow(MultiList& list, qint32 row);
// A double click as the platform delivers it: press, release, double click, release.
void DoubleClickMultiListRow(MultiList& list, qint32 row);

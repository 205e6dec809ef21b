#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The captions of the window's shown children that their room cuts (a
// label, button, check box, option button or frame whose caption is wider
// than the room its ancestors leave it), and the labels whose lines lie over
// another control beside them; one line each, empty when all fit.
QStringList CutCaptions(const QWidget* window);

// The text a widget shows as its caption (empty for one without).
QString CaptionOf(const QWidget* widget);

#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The captions of the window's shown children that their room cuts (a
// label, button, check box, option button or frame whose caption is wider
// than the room its ancestors leave it), and the labels whose lines lie over
// another control beside them; one line each, empty when all fit.
// Texts that show only in part count too: a read-only box showing the end
// of a text wider than it, a value cut with "..." while its room holds all of
// it, a short caption of a few words broken over lines, and a list whose
// cells are cut while much of its width stands empty.
QStringList CutCaptions(const QWidget* window);

// The text a widget shows as its caption (empty for one without).
QString CaptionOf(const QWidget* widget);

#pragma once

#include <QString>

class QWidget;

// Captions fit their text in the fonts of this platform: designed sizes in
// twips assume another font, so a label, button, check box, option button or
// frame whose designed size would cut its caption grows to its text, keeping
// the designed size as the least. A label that wraps grows downwards; a
// right-aligned one keeps its right edge.
namespace CaptionFit {

// The pixels the widget's caption lacks across (or, for a label that wraps,
// down) in the room its ancestors leave it; 0 when it fits or the widget
// shows no caption of its own.
int Shortfall(const QWidget* widget);
// The same within the widget's own size.
int OwnShortfall(const QWidget* widget);
// The width at which the widget's caption (or the one given, for a button
// that changes its caption) fits across.
int NeededWidth(const QWidget* widget, const QString& caption = {});
// True when the widget shows a caption Shortfall measures.
bool HasCaption(const QWidget* widget);
// Grows the widget by its own shortfall, and the frames around it so that
// they hold it.
void GrowToText(QWidget* widget);
// Grows the widget and every child widget that is shown by its shortfall.
void GrowAll(QWidget* window);
// From now on every caption is grown to its text when it is shown.
void InstallForApplication();
// The container arranges its own parts in a layout pass of its own, which
// gives each caption its room: GrowToText leaves the container's children
// (at any depth) as that pass placed them.
void SetArrangedByOwner(QWidget* container);
// True when a container above the widget, within its window, arranges it.
bool IsArrangedByOwner(const QWidget* widget);

} // namespace CaptionFit

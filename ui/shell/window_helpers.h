#pragma once

#include "core/status_line.h"

#include <QString>
#include <QtGlobal>

class QMdiArea;
class QWidget;

// Helpers that every window shares: arranging the main window's children,
// keeping a window at its minimum size, the close box, the status bar, saving
// every document, colours and scroll bars.
namespace GlobalModule {

// Arranges the child windows of the main window's MDI area: 0 cascade, 1 tile
// stacked, 2 tile side by side, 3 line up the minimised children. When the
// children's minimum sizes (IFormMinSize) do not fit, they are placed at their
// minimum size in a row (2) or column (1) that runs beyond the area, which then
// scrolls. The geometry is ArrangeMDILayout's (services/mdi_layout.h).
void ArrangeMDI(QMdiArea* mForm, qint32 mDirection);

// Keeps the window at its minimum size (IFormMinSize): false when the window or
// the main window is minimised, when the window has no minimum size, and when a
// maximised window is smaller than its minimum (nothing changes); otherwise a
// window smaller than its minimum grows to it and the answer is true. Resize
// handlers lay their controls out only on true.
bool EnforceFormMinimumSize(QWidget* form);

// The close item of a window's system menu: its command id (SC_CLOSE when
// enabled, -10 when disabled) and its state bits.
struct MenuItemInfo {
    quint32 cbSize = 44;
    quint32 fMask = 0;
    quint32 fType = 0;
    quint32 fState = 0;
    qint32 wID = 0;
    quint32 cch = 80;
};
constexpr qint32 SC_CLOSE = 0xF060;
constexpr qint32 DisabledCloseId = -10;
constexpr quint32 MFS_GRAYED = 0x3;

// Switches the window's close box (and its system menu's Close, and closing by
// the window manager) on or off. Disabling twice is the same as once.
void EnableCloseButton(QWidget* window, bool bEnable);
// Gives the close item of the window's system menu the id of the wanted state:
// SC_CLOSE to enable, -10 to disable. False, with the record's id unchanged,
// when no item has the id looked for (the item is already in that state).
bool SwapCloseItemId(bool bEnable, QWidget* systemMenuOwner, MenuItemInfo& item);
// True unless the window's close box is switched off.
bool IsCloseButtonEnabled(const QWidget* window);

// ClearStatus (the status bar's default text, no gauge) is in core/status_line.h.

// True, with *found set, for the first loaded window that is the window itself,
// or, with byType, of the same class.
bool FindLoadedForm(QWidget* form, bool byType, QWidget** found);

// Asks every loaded window that holds a document (IDocumentForm) to save it,
// from the last loaded to the first; failures are ignored.
void SaveAllForms();

// The RGB value (0x00BBGGRR) of a colour value: a negative value names the
// system colour of its low byte (5 the window background, 8 the window text,
// 15 the button face ...), taken from the application's palette; other values
// come back unchanged.
qint32 ResolveColor(qint32 color);

// Lets the process bring a window to the front: nothing to do on this platform.
void AllowForeground(qint32 processId);

// True when the window (a scroll area) shows its horizontal or vertical scroll bar.
bool HasHorizontalScrollBar(const QWidget* window);
bool HasVerticalScrollBar(const QWidget* window);
// The height of a horizontal and the width of a vertical scroll bar, in twips.
float HorizontalScrollBarHeight();
float VerticalScrollBarWidth();

} // namespace GlobalModule

namespace modSerpcompass {

// True when a mission runs: a loaded MDI child window whose menu item
// mnuMissionStart is disabled. With bShowMessage the person is told once.
bool IsMissionRunning(bool bShowMessage);

} // namespace modSerpcompass

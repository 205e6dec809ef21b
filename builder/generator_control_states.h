#pragma once

#include <QList>

// The four control states of the Page Builder window as data: what each of
// Ready (StateChange), Building, Restored (EnableControls) and Closing
// (unload) does to each control or menu item. Ready's conditional rows (the
// engine options, the view buttons) are decided by the window.
namespace GeneratorControlStates {

enum class Look { Same, Enabled, Disabled, Shown, Hidden, EnabledIfEngine, EnabledIfCustom, ShownIfBuilt };
enum State { Ready = 0, Building = 1, Restored = 2, Closing = 3 };

struct Row {
    const char* control; // the control's or menu item's name; "pane1" .. "pane7" for the panes
    Look look[4];
};

const QList<Row>& Rows();

} // namespace GeneratorControlStates

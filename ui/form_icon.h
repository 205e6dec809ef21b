#pragma once

class QWidget;

namespace CommonModule {

// Gives the window the program's icon when the program has one among its
// resources; nothing otherwise.
void SetFormIcon(QWidget* window);

} // namespace CommonModule

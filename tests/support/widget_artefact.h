#pragma once

#include <QString>

class QWidget;

// Grabs the widget into <build>/test-artefacts/<folder>/<name>.png; the path,
// or an empty text when the picture could not be saved.
QString SaveWidgetArtefact(QWidget& widget, const QString& folder, const QString& name);

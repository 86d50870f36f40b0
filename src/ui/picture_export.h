// A window's picture written to a PNG or SVG file the user names, at a size the user picks for
// a PNG.
#pragma once

#include "plots/picture_file.h"

#include <QSize>
#include <QString>

class QWidget;

namespace tessaly {

// Asks for the file (starting at suggestedName) and, for a PNG, its size (starting at size),
// through the prompts; then writes the drawing. Nothing when the user cancels; an error the
// file cannot take is shown.
void ExportDrawing(QWidget* parent, const QString& caption, const QString& suggestedName,
                   QSize size, const Drawing& draw, const QString& title);

} // namespace tessaly

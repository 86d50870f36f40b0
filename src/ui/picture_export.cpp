/*
 * Asks for a target file, then for a pixel size if the name means PNG, and writes the drawing;
 * cancelling either question returns before anything is written. A TessalyError from the writing
 * is shown to the user and goes no further.
 */
#include "ui/picture_export.h"

#include "data/errors.h"
#include "ui/display_text.h"
#include "ui/prompts.h"

#include <QFile>

#include <optional>
#include <string>

namespace tessaly {

void ExportDrawing(QWidget* parent, const QString& caption, const QString& suggestedName,
                   QSize size, const Drawing& draw, const QString& title) {
    const std::optional<QString> file = CurrentPrompts().ChooseSaveFile(
        parent, caption, suggestedName, QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (!file)
        return;
    const std::string path = QFile::encodeName(*file).toStdString();
    if (PictureFormatOf(path) == PictureFormat::Png) {
        const std::optional<QSize> asked =
            CurrentPrompts().AskPictureSize(parent, QStringLiteral("Size of the PNG image"), size);
        if (!asked)
            return;
        // An SVG keeps the caller's size.
        size = *asked;
    }
    try {
        WritePicture(path, size, draw, title);
    } catch (const TessalyError& e) {
        CurrentPrompts().ShowError(parent, ToDisplay(e.what()));
    }
}

} // namespace tessaly

#pragma once

// A drawing written to a file: PNG or SVG by the file name's extension.

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tessaly {

enum class PictureFormat { Png, Svg };

// The sides a picture may have, in pixels: a PNG of the largest takes 1.6 GB.
inline constexpr int kSmallestPictureSide = 16;
inline constexpr int kLargestPictureSide = 20000;

inline bool IsPictureSize(const QSize& size) {
    return size.width() >= kSmallestPictureSide && size.width() <= kLargestPictureSide &&
           size.height() >= kSmallestPictureSide && size.height() <= kLargestPictureSide;
}

// The format file's extension asks for (".png" or ".svg", any case); nothing for another one.
std::optional<PictureFormat> PictureFormatOf(const std::string& file);

// Paints a picture into the given area.
using Drawing = std::function<void(QPainter&, const QRectF&)>;

// The file's bytes: a PNG of size pixels, or an SVG of size (its title in the file). Throws
// TessalyError when the PNG's pixels do not fit in memory.
QByteArray RenderPicture(PictureFormat format, const QSize& size, const Drawing& draw,
                         const QString& title);

// Writes the picture to file, replacing it whole. Throws TessalyError: "FILE: a picture is
// written as .png or .svg" for another extension, "Cannot write the picture to FILE (REASON)"
// when the file cannot be written, with the system's reason; as RenderPicture.
void WritePicture(const std::string& file, const QSize& size, const Drawing& draw,
                  const QString& title);

} // namespace tessaly

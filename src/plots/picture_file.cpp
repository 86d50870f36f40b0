// Rendering a drawing into PNG or SVG bytes, then into its file through the file seam.
#include "plots/picture_file.h"

#include "data/errors.h"
#include "data/file_access.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <string>

namespace tessaly {

std::optional<PictureFormat> PictureFormatOf(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos)
        return std::nullopt;
    std::string extension = file.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "png")
        return PictureFormat::Png;
    if (extension == "svg")
        return PictureFormat::Svg;
    return std::nullopt;
}

QByteArray RenderPicture(PictureFormat format, const QSize& size, const Drawing& draw,
                         const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(area);
        svg.setTitle(title);
        svg.setResolution(96);
        QPainter painter(&svg);
        draw(painter, area);
        painter.end();
        return bytes;
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw TessalyError("A PNG image of " + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()) + " pixels does not fit in memory");
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        draw(painter, area);
    }
    image.save(&buffer, "PNG");
    return bytes;
}

void WritePicture(const std::string& file, const QSize& size, const Drawing& draw,
                  const QString& title) {
    const std::optional<PictureFormat> format = PictureFormatOf(file);
    if (!format)
        throw TessalyError(file + ": a picture is written as .png or .svg");
    const QByteArray bytes = RenderPicture(*format, size, draw, title);
    if (bytes.isEmpty())
        throw TessalyError("Cannot write the picture to " + file + " (it could not be encoded)");
    if (!Files().WriteReplacing(file, std::string(bytes.constData(), std::size_t(bytes.size()))))
        throw TessalyError("Cannot write the picture to " + file + " (" + WriteFailureReason() +
                           ")");
}

} // namespace tessaly

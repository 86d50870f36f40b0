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

namespace {

// The generator escapes the texts drawn but writes the title as it is, and writes any character
// of either; names come from users' tables and files and may hold anything. So the title goes
// in escaped, and the characters XML 1.0 cannot hold (control characters but tab and line ends,
// U+FFFE and U+FFFF), which only texts bring since the markup is the generator's own, are
// replaced by U+FFFD in the bytes.
QString svgTitle(const QString& title) {
    return title.toHtmlEscaped();
}

QByteArray withinXml(const QByteArray& svg) {
    const auto byte = [&svg](qsizetype i) {
        return static_cast<unsigned char>(i < svg.size() ? svg[i] : '\0');
    };
    QByteArray out;
    out.reserve(svg.size());
    for (qsizetype i = 0; i < svg.size(); ++i) {
        const unsigned char c = byte(i);
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        const bool nonCharacter =
            c == 0xEF && byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF);
        if (control || nonCharacter)
            out += "\xEF\xBF\xBD";
        else
            out += char(c);
        if (nonCharacter)
            i += 2;
    }
    return out;
}

} // namespace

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
        svg.setTitle(svgTitle(title));
        svg.setResolution(96);
        QPainter painter(&svg);
        draw(painter, area);
        painter.end();
        return withinXml(bytes);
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

// The pictures of an opened data folder for Python: tessaly-plot's drawings rendered in memory
// and handed over as PNG or SVG bytes.
#include "bindings.h"
#include "folder.h"
#include "gui_application.h"

#include "data/errors.h"
#include "plots/folder_pictures.h"
#include "plots/picture_file.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace tessaly::python {

namespace {

using AskedSize = std::optional<std::pair<int, int>>;

// The comparison is exact: "PNG" is refused.
PictureFormat formatOf(const std::string& text) {
    if (text == "png")
        return PictureFormat::Png;
    if (text == "svg")
        return PictureFormat::Svg;
    throw py::value_error("format must be \"png\" or \"svg\", not \"" + text + "\"");
}

// Only a size the caller gave is checked against the limits; without one, otherwise is returned
// unchecked.
QSize sizeOf(const AskedSize& asked, const QSize& otherwise) {
    if (!asked)
        return otherwise;
    const QSize size(asked->first, asked->second);
    if (!IsPictureSize(size))
        throw py::value_error(
            "size must be (width, height) in pixels, each " + std::to_string(kSmallestPictureSide) +
            " to " + std::to_string(kLargestPictureSide) + ", not (" +
            std::to_string(size.width()) + ", " + std::to_string(size.height()) + ")");
    return size;
}

// The picture's bytes with its width and height. The drawing holds its own values, so it is
// rendered without the interpreter's lock.
py::tuple render(const FolderPicture& picture, PictureFormat format, const QSize& size) {
    // Declared outside the block because the rendering fills it without the interpreter's lock,
    // while the Python bytes below can be made only once the lock is back.
    QByteArray bytes;
    {
        py::gil_scoped_release unlocked;
        bytes = RenderPicture(format, size, picture.draw, picture.title);
    }
    // The bytes are copied into a Python object. The size goes along because a caller who gave
    // none does not know it yet.
    return py::make_tuple(py::bytes(bytes.constData(), std::size_t(bytes.size())), size.width(),
                          size.height());
}

// Format and size are checked before the folder is read or Qt started.
template <typename Make>
py::tuple draw(const std::string& format, const AskedSize& size, Make make) {
    const PictureFormat chosen = formatOf(format);
    // Called for its check alone, and the result is dropped. The size that counts is worked out
    // again below, once the picture exists and can supply its own for a caller who gave none.
    sizeOf(size, QSize());
    EnsureGuiApplication();
    const FolderPicture picture = make();
    return render(picture, chosen, sizeOf(size, picture.size));
}

// The lambda may capture by reference because draw runs it before returning.
py::tuple plotPair(Folder& folder, const std::string& first, const std::string& second,
                   const std::string& format, const AskedSize& size) {
    return draw(format, size, [&] {
        const std::int32_t a = folder.Find(first), b = folder.Find(second);
        // Positions are compared, not texts, so two spellings that Find resolves to one descriptor
        // are refused too.
        if (a == b)
            throw py::value_error("plot_pair needs two different descriptors");
        return PairPicture(folder.Data(), a, b);
    });
}

py::tuple plotHistogram(Folder& folder, const std::string& symbol, const std::string& format,
                        const AskedSize& size) {
    // Find changes nothing in the folder, so it does not matter which of the picture's two
    // arguments is evaluated first.
    return draw(format, size,
                [&] { return DescriptorPicture(folder.Data(), folder.Find(symbol)); });
}

py::tuple plotHeatmap(Folder& folder, const std::vector<std::string>& symbols,
                      const std::string& which, const std::string& format, const AskedSize& size) {
    // Read outside the lambda, so a wrong matrix name is reported before Qt starts or a matrix is
    // loaded.
    const MatrixChoice matrix = MatrixNamed(which, true);
    return draw(format, size, [&] {
        const DataFolder& data =
            matrix.redundancy == RedundancyMatrix::Worst
                ? folder.With({MatrixKind::Minimum, MatrixKind::Maximum}, MatrixKind::Minimum)
                : folder.With({matrix.kind}, matrix.kind);
        std::vector<std::int32_t> descriptors;
        for (const std::string& symbol : symbols) {
            const std::int32_t d = folder.Find(symbol);
            // A descriptor named again keeps its first place: A, B, A gives A, B.
            if (std::find(descriptors.begin(), descriptors.end(), d) == descriptors.end())
                descriptors.push_back(d);
        }
        // Reached with an empty list only when no symbols were passed, since Find throws for an
        // unknown one.
        if (descriptors.empty())
            throw py::value_error("plot_heatmap needs at least one symbol");
        // Made in a statement of its own because the next line moves descriptors away, and the
        // order in which a call's arguments are evaluated is not fixed.
        const std::string members = HeatmapMembers(descriptors.size(), std::string());
        return HeatmapPictureOf(data, std::move(descriptors), members, matrix.redundancy);
    });
}

} // namespace

// These are functions of the module taking the folder as an argument, so Folder must already be
// registered; the module calls BindFolder first. size accepts None or a pair of integers.
void BindPlots(py::module_& module) {
    module.def("plot_pair", &plotPair, py::arg("folder"), py::arg("a"), py::arg("b"),
               py::arg("format"), py::arg("size"));
    module.def("plot_histogram", &plotHistogram, py::arg("folder"), py::arg("symbol"),
               py::arg("format"), py::arg("size"));
    module.def("plot_heatmap", &plotHeatmap, py::arg("folder"), py::arg("symbols"),
               py::arg("matrix"), py::arg("format"), py::arg("size"));
}

} // namespace tessaly::python

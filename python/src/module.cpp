// The _tessaly extension module: the engine of tessaly-build and tessaly-query for Python.
#include "bindings.h"

#include "data/errors.h"
#include "data/numbers.h"
#include "tessaly_version.h"

PYBIND11_MODULE(_tessaly, module) {
    module.doc() = "Tessaly's engine; use the tessaly package, which wraps it.";
    module.attr("__version__") = kTessalyVersion;
    // Numbers in data folders are written with a point whatever the locale.
    tessaly::SetDecimalSeparator('.');
    // Failures the user can act on carry the command-line tools' texts.
    pybind11::register_exception<tessaly::TessalyError>(module, "Error", PyExc_Exception);
    tessaly::python::BindFolder(module);
    tessaly::python::BindBuild(module);
#ifdef TESSALY_PLOTS
    tessaly::python::BindPlots(module);
    module.attr("has_plots") = true;
#else
    module.attr("has_plots") = false;
#endif
}

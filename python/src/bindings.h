// The parts of the _tessaly extension module, each adding its functions to the module.
#pragma once

#include <pybind11/pybind11.h>

namespace tessaly::python {

// open(): a data folder and what a notebook asks of it.
void BindFolder(pybind11::module_& module);
// build_frames() and build_molecules(): data folders from tables in memory and from molecules.
void BindBuild(pybind11::module_& module);
// plot_pair(), plot_histogram() and plot_heatmap(): an opened folder's pictures, in a build with
// the plots library.
void BindPlots(pybind11::module_& module);

} // namespace tessaly::python

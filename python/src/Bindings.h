// The parts of the module `lumstylemodel._core`, one function per part.
#pragma once

#include <pybind11/pybind11.h>

namespace lumstylemodel::python {

namespace py = pybind11;

void BindErrors(py::module_ &module);
void BindPalettes(py::module_ &module);
void BindColumns(py::module_ &module);
void BindStyleSheets(py::module_ &module);
void BindCharts(py::module_ &module);

} // namespace lumstylemodel::python

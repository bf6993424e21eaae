/*
 * Defines the _core extension module: sets its docstring, has each binding function add its part
 * (errors first), then adds a count of live C++ allocations for lifetime tests.
 */
#include "python/src/Bindings.h"

#include <lumstylemodel/foundation/Memory.h>

PYBIND11_MODULE(_core, module) {
    namespace python = lumstylemodel::python;
    module.doc() = "The C++ core of lumstylemodel; import lumstylemodel instead.";
    python::BindErrors(module);
    python::BindPalettes(module);
    python::BindColumns(module);
    python::BindStyleSheets(module);
    python::BindCharts(module);
    module.def("_live_allocation_count", &TGetLiveAllocationCount,
               "Blocks the C++ library has allocated and not yet freed (for lifetime tests).");
}

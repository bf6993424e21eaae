// C++ exceptions as Python exceptions: a document error becomes
// StyleDocumentError (a ValueError) carrying the document, line, column,
// offset and JSON pointer; the library's other errors become
// lumstylemodel.Error (a ValueError: they report arguments the library
// refuses), as do a sheet's chart rules that do not fit and exports the
// themes cannot make; bad chart data (an unknown field, unreadable CSV)
// raises ValueError. std::out_of_range and std::invalid_argument keep pybind11's
// IndexError and ValueError.
#include "python/src/Bindings.h"

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/io/StyleDocumentError.h>
#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/chart/MarkEncodings.h>
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/themes/ThemeExport.h>

namespace lumstylemodel::python {

namespace {

using lumstylemodel::io::StyleDocumentError;
namespace chart = lumstylemodel::chart;
namespace themes = lumstylemodel::themes;

// Created once with the module; the interpreter keeps the module alive.
PyObject *s_documentError = nullptr;
PyObject *s_libraryError = nullptr;

void RaiseDocumentError(StyleDocumentError const &error) {
    py::object const exception = py::reinterpret_borrow<py::object>(s_documentError)(error.what());
    exception.attr("kind") = StyleDocumentError::KindName(error.GetKind());
    exception.attr("document") = error.GetDocument();
    exception.attr("line") = error.GetLine();
    exception.attr("column") = error.GetColumn();
    exception.attr("offset") = error.GetOffset();
    exception.attr("pointer") = error.GetPointer();
    exception.attr("problem") = error.GetProblem();
    exception.attr("expected") = error.GetExpected();
    PyErr_SetObject(s_documentError, exception.ptr());
}

} // namespace

void BindErrors(py::module_ &module) {
    s_libraryError = PyErr_NewExceptionWithDoc(
        "lumstylemodel._core.Error",
        "An argument or state the C++ library refuses (a contradictory scale domain, a palette id in use, ...).",
        PyExc_ValueError, nullptr);
    module.add_object("Error", py::handle(s_libraryError));
    s_documentError = PyErr_NewExceptionWithDoc(
        "lumstylemodel._core.StyleDocumentError",
        "A style document that cannot be read or written. Attributes: kind, document, line and column (1-based; 0 "
        "without a place in a text), offset (bytes), pointer (the JSON pointer of the offending value), problem "
        "and expected.",
        PyExc_ValueError, nullptr);
    module.add_object("StyleDocumentError", py::handle(s_documentError));

    py::register_exception_translator([](std::exception_ptr pending) {
        try {
            if (pending)
                std::rethrow_exception(pending);
        } catch (StyleDocumentError const &error) {
            RaiseDocumentError(error);
        } catch (LumoraException const &error) {
            PyErr_SetString(s_libraryError, error.what());
        } catch (chart::ChartInputError const &error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        } catch (chart::CsvError const &error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        } catch (chart::MarkEncodingError const &error) {
            PyErr_SetString(s_libraryError, error.what());
        } catch (chart::RenderError const &error) {
            PyErr_SetString(s_libraryError, error.what());
        } catch (themes::ThemeExportError const &error) {
            PyErr_SetString(s_libraryError, error.what());
        }
    });
}

} // namespace lumstylemodel::python

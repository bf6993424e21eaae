// NumPy arrays at the module's boundary: inputs checked once (dtype, shape)
// and read in place when their layout allows, outputs made or checked.
//
//   NumberColumn const positions = ReadNumbers(object, "positions");
//   py::array_t<std::uint8_t> out = ColorOutput(positions.shape, outObject);
//   { ReleasedGil const unlocked(positions.size); ...C++ over the spans... }
#pragma once

#include "python/src/Bindings.h"

#include <lumstylemodel/foundation/Color.h>

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumstylemodel::python {

// str(object) as UTF-8.
inline std::string Text(py::handle object) { return py::str(object).cast<std::string>(); }

// A column of numbers: float32 or float64 read in place when the array is
// C-contiguous in native byte order, copied otherwise; integers and float16
// become float64. pandas Series and anything numpy.asarray takes are
// accepted. Other dtypes (bool, complex, text, objects) raise TypeError
// naming `what`.
struct NumberColumn {
    py::array array; // owns the data the span reads
    std::vector<py::ssize_t> shape;
    std::span<float const> floats;   // when the column is float32
    std::span<double const> doubles; // otherwise

    std::size_t size() const { return floats.empty() ? doubles.size() : floats.size(); }
    void const *data() const { return floats.empty() ? static_cast<void const *>(doubles.data()) : floats.data(); }
};
NumberColumn ReadNumbers(py::handle object, char const *what);

// Category codes as int32: pandas Categorical and category Series give their
// codes (-1 for missing values); int32 arrays are read in place, other
// integer arrays converted (values beyond int32 become -1, out of range).
// Non-integer dtypes raise TypeError naming `what`.
struct CodeColumn {
    py::array array;
    std::vector<py::ssize_t> shape;
    std::span<std::int32_t const> codes;
};
CodeColumn ReadCodes(py::handle object, char const *what);

// The output array: a new one of `shape` + `trailing`, or `out` checked to be
// a C-contiguous, writable array of exactly that shape and dtype (TypeError
// or ValueError otherwise).
py::array MakeOutputArray(py::dtype const &dtype, std::vector<py::ssize_t> const &shape, py::object const &out);
template <class T>
py::array_t<T> MakeOutput(std::vector<py::ssize_t> shape, std::optional<py::ssize_t> trailing, py::object const &out);

// Colours as uint8 RGBA rows: shape + (4,).
inline py::array_t<std::uint8_t> ColorOutput(std::vector<py::ssize_t> const &shape, py::object const &out) {
    return MakeOutput<std::uint8_t>(shape, 4, out);
}
std::span<ColorObject> ColorSpan(py::array_t<std::uint8_t> &colors);

// Whether two arrays' memory overlaps (an output given as a view of the input).
bool Overlaps(py::array const &a, py::array const &b);
// A private copy of the column when it overlaps `out`.
void Unalias(NumberColumn &column, py::array const &out);
void Unalias(CodeColumn &column, py::array const &out);

// Releases the GIL for the C++ work on columns large enough for another
// thread's Python to gain from it; small calls keep it (releasing and taking
// it back costs about as much as colouring a thousand values).
class ReleasedGil {
public:
    static constexpr std::size_t sm_smallestReleasingColumn = 4096;

    explicit ReleasedGil(std::size_t columnLength) {
        if (columnLength >= sm_smallestReleasingColumn)
            m_state = PyEval_SaveThread();
    }
    ~ReleasedGil() {
        if (m_state != nullptr)
            PyEval_RestoreThread(m_state);
    }
    ReleasedGil(ReleasedGil const &) = delete;
    ReleasedGil &operator=(ReleasedGil const &) = delete;

private:
    PyThreadState *m_state = nullptr;
};

} // namespace lumstylemodel::python

/*
 * Turns Python objects into typed, C-contiguous NumPy buffers that C++ reads through spans, and
 * checks or allocates the arrays that results are written into. ReadNumbers and ReadCodes keep an
 * input array as it is when its dtype and layout already fit, and otherwise hold a converted copy;
 * the column keeps that array alive so its span stays valid. MakeOutput either creates a fresh
 * array or accepts a caller's out array only if its dtype, shape, layout and writability all
 * match. When out shares memory with an input, Unalias swaps the input for a private copy so
 * writing results cannot change values not yet read.
 */
#include "python/src/Arrays.h"

#include <limits>
#include <string>

namespace lumstylemodel::python {

namespace {

// ColorObject is four bytes, red first: a row of a uint8 (n, 4) array.
static_assert(sizeof(ColorObject) == 4 && alignof(ColorObject) == 1);

// Only C-order contiguity counts: a Fortran-order or strided array is copied before use, because
// the spans assume consecutive elements.
constexpr int s_inPlaceFlags = py::array::c_style;

std::string DtypeText(py::array const &array) { return Text(array.dtype()); }

// None is rejected before conversion with its own message; an existing ndarray is used as is,
// whatever its dtype, and anything else goes through NumPy conversion, where failure gives a null
// array and so a TypeError.
py::array AsArray(py::handle object, char const *what) {
    if (object.is_none())
        throw py::type_error(std::string(what) + " must be an array, not None");
    if (py::isinstance<py::array>(object))
        return py::reinterpret_borrow<py::array>(object);
    py::array array = py::array::ensure(object);
    if (!array)
        throw py::type_error(std::string(what) + " must be an array or a sequence of numbers");
    return array;
}

std::vector<py::ssize_t> ShapeOf(py::array const &array) {
    return std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim());
}

// True when the array already holds exactly T in C order, so its memory can be viewed without a
// copy.
template <class T>
bool IsInPlace(py::array const &array) {
    return py::isinstance<py::array_t<T, s_inPlaceFlags>>(array) && (array.flags() & s_inPlaceFlags) != 0;
}

// forcecast lets NumPy convert from any dtype, even with loss (int64 to double, say); a null
// result means NumPy raised, and that pending Python error is rethrown.
template <class T>
py::array_t<T, s_inPlaceFlags> ContiguousCopyOf(py::array const &array) {
    auto converted = py::array_t<T, s_inPlaceFlags | py::array::forcecast>::ensure(array);
    if (!converted)
        throw py::error_already_set();
    return converted;
}

} // namespace

NumberColumn ReadNumbers(py::handle object, char const *what) {
    py::array array = AsArray(object, what);
    char const kind = array.dtype().kind();
    NumberColumn column;
    // shape keeps the input's dimensions while the span is flat over all elements, e.g. a (3, 4)
    // input gives a span of 12.
    column.shape = ShapeOf(array);
    // float32 stays float32 and fills floats; every other float width and every integer type is
    // read as float64 into doubles, so one span is used per column. Bool, complex and object
    // dtypes fall through to the TypeError.
    if (kind == 'f' && array.itemsize() == sizeof(float)) {
        column.array = IsInPlace<float>(array) ? array : ContiguousCopyOf<float>(array);
        column.floats = {static_cast<float const *>(column.array.data()), static_cast<std::size_t>(array.size())};
    } else if (kind == 'f' || kind == 'i' || kind == 'u') {
        column.array = IsInPlace<double>(array) ? array : ContiguousCopyOf<double>(array);
        column.doubles = {static_cast<double const *>(column.array.data()), static_cast<std::size_t>(array.size())};
    } else {
        throw py::type_error(std::string(what) + " must hold numbers (float32, float64 or integers), not dtype " +
                             DtypeText(array));
    }
    return column;
}

CodeColumn ReadCodes(py::handle object, char const *what) {
    py::object source = py::reinterpret_borrow<py::object>(object);
    // A pandas Series of category dtype is reached through .cat.codes and a Categorical through
    // .codes, so callers may pass either instead of raw codes.
    if (py::hasattr(source, "cat"))
        source = source.attr("cat").attr("codes");
    else if (py::hasattr(source, "codes") && py::hasattr(source, "categories"))
        source = source.attr("codes");
    py::array array = AsArray(source, what);
    char const kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u')
        throw py::type_error(std::string(what) + " must be integer category codes (or a pandas Categorical), not dtype " +
                             DtypeText(array));
    CodeColumn column;
    column.shape = ShapeOf(array);
    std::size_t const count = static_cast<std::size_t>(array.size());
    // int32 in C order is used directly; int8, int16, uint8, uint16 and a non-contiguous int32 are
    // cast, since all their values fit; uint32, int64 and uint64 take the checked path below.
    if (IsInPlace<std::int32_t>(array)) {
        column.array = array;
    } else if (array.itemsize() < 4 || (kind == 'i' && array.itemsize() == 4)) {
        column.array = ContiguousCopyOf<std::int32_t>(array); // every value fits
    } else {
        // Wider codes: a value beyond int32 cannot index a table, so it becomes -1.
        auto const wide = ContiguousCopyOf<std::int64_t>(kind == 'u' ? py::array(array.attr("clip")(0, std::numeric_limits<std::int64_t>::max())) : array);
        // A fresh 1-D array of count elements; the input's shape survives only in column.shape.
        py::array_t<std::int32_t> narrow(static_cast<py::ssize_t>(count));
        std::int64_t const *in = wide.data();
        std::int32_t *out = narrow.mutable_data();
        // Negative codes also become -1: for example 7, -5 and 3000000000 become 7, -1 and -1.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i] >= 0 && in[i] <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(in[i])
                                                                                      : -1;
        column.array = narrow;
    }
    column.codes = {static_cast<std::int32_t const *>(column.array.data()), count};
    return column;
}

// None means allocate a new array of the given dtype and shape; otherwise out must be an ndarray
// with an equal dtype, exactly that shape, C order and writable memory, and the same object is
// returned so results land in the caller's array.
py::array MakeOutputArray(py::dtype const &dtype, std::vector<py::ssize_t> const &shape, py::object const &out) {
    if (out.is_none())
        return py::array(dtype, shape);
    if (!py::isinstance<py::array>(out))
        throw py::type_error("out must be a NumPy array");
    py::array const given = py::reinterpret_borrow<py::array>(out);
    if (!given.dtype().equal(dtype))
        throw py::type_error("out must have dtype " + Text(dtype) + ", not " +
                             DtypeText(given));
    if (ShapeOf(given) != shape) {
        // Formats the expected shape like a Python tuple: {5} gives "(5,)" and {5, 4} gives "(5,
        // 4)".
        std::string text = "(";
        for (std::size_t i = 0; i < shape.size(); ++i)
            text += (i ? ", " : "") + std::to_string(shape[i]);
        text += shape.size() == 1 ? ",)" : ")";
        throw py::value_error("out must have shape " + text + ", not " +
                              Text(given.attr("shape")));
    }
    if ((given.flags() & py::array::c_style) == 0)
        throw py::value_error("out must be C-contiguous (a non-contiguous view cannot be written in place)");
    if (!given.writeable())
        throw py::value_error("out is read-only");
    return given;
}

// trailing adds one last dimension, e.g. shape (n,) with trailing 4 gives (n, 4) for colour rows;
// the borrow as array_t needs no check because MakeOutputArray already matched the dtype.
template <class T>
py::array_t<T> MakeOutput(std::vector<py::ssize_t> shape, std::optional<py::ssize_t> trailing, py::object const &out) {
    if (trailing)
        shape.push_back(*trailing);
    return py::reinterpret_borrow<py::array_t<T>>(MakeOutputArray(py::dtype::of<T>(), shape, out));
}

// The template is defined in this file, so only these element types, uint8, float and uint32, can
// be used from other files.
template py::array_t<std::uint8_t> MakeOutput(std::vector<py::ssize_t>, std::optional<py::ssize_t>, py::object const &);
template py::array_t<float> MakeOutput(std::vector<py::ssize_t>, std::optional<py::ssize_t>, py::object const &);
template py::array_t<std::uint32_t> MakeOutput(std::vector<py::ssize_t>, std::optional<py::ssize_t>,
                                               py::object const &);

// Reinterprets the uint8 buffer as colours of four bytes each, relying on the static_assert above;
// an (n, 4) array gives n colours, and a size not divisible by four drops the remainder.
std::span<ColorObject> ColorSpan(py::array_t<std::uint8_t> &colors) {
    return {reinterpret_cast<ColorObject *>(colors.mutable_data()), static_cast<std::size_t>(colors.size() / 4)};
}

// Tests whether the half-open byte ranges [data, data + nbytes) intersect; e.g. a at 100 with 16
// bytes and b at 110 with 8 do (100 < 118 and 110 < 116). Empty arrays never overlap, and for
// C-contiguous arrays these ranges cover every element.
bool Overlaps(py::array const &a, py::array const &b) {
    auto const *aBegin = static_cast<char const *>(a.data());
    auto const *bBegin = static_cast<char const *>(b.data());
    return a.nbytes() > 0 && b.nbytes() > 0 && aBegin < bBegin + b.nbytes() && bBegin < aBegin + a.nbytes();
}

void Unalias(NumberColumn &column, py::array const &out) {
    if (!Overlaps(column.array, out))
        return;
    // ndarray.copy gives a new C-order array, so the span can be rebound to it with the same
    // length, on memory that out cannot reach.
    column.array = py::array(column.array.attr("copy")());
    // The non-empty span tells which element type the column was read as.
    if (!column.floats.empty())
        column.floats = {static_cast<float const *>(column.array.data()), column.floats.size()};
    else
        column.doubles = {static_cast<double const *>(column.array.data()), column.doubles.size()};
}

void Unalias(CodeColumn &column, py::array const &out) {
    if (!Overlaps(column.array, out))
        return;
    column.array = py::array(column.array.attr("copy")());
    column.codes = {static_cast<std::int32_t const *>(column.array.data()), column.codes.size()};
}

} // namespace lumstylemodel::python

// In sanitizer builds the sanitizer runtime's operator new takes precedence
// over the library's, so the test programs route theirs to the library's
// allocator: allocation counting and failure injection then work in every
// build. The default build needs nothing here: the library's own operators
// are the ones in use, and the tests exercise them directly.
#include <lumstylemodel/foundation/Memory.h>

#include <cstddef>
#include <new>

#ifdef LUMSTYLEMODEL_TEST_FORWARD_ALLOCATION

namespace {
template <class Allocate>
void *NoThrow(Allocate allocate) noexcept {
    try {
        return allocate();
    } catch (std::bad_alloc const &) {
        return nullptr;
    }
}
} // namespace

void *operator new(std::size_t size) { return TAllocate(size); }
void *operator new[](std::size_t size) { return TAllocate(size); }
void *operator new(std::size_t size, std::nothrow_t const &) noexcept {
    return NoThrow([size] { return TAllocate(size); });
}
void *operator new[](std::size_t size, std::nothrow_t const &) noexcept {
    return NoThrow([size] { return TAllocate(size); });
}
void *operator new(std::size_t size, std::align_val_t alignment) {
    return TAllocateAligned(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
    return TAllocateAligned(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const &) noexcept {
    return NoThrow([size, alignment] { return TAllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
void *operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const &) noexcept {
    return NoThrow([size, alignment] { return TAllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
void operator delete(void *pointer) noexcept { TFree(pointer); }
void operator delete[](void *pointer) noexcept { TFree(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { TFree(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { TFree(pointer); }
void operator delete(void *pointer, std::nothrow_t const &) noexcept { TFree(pointer); }
void operator delete[](void *pointer, std::nothrow_t const &) noexcept { TFree(pointer); }
void operator delete(void *pointer, std::align_val_t) noexcept { TFree(pointer); }
void operator delete[](void *pointer, std::align_val_t) noexcept { TFree(pointer); }
void operator delete(void *pointer, std::size_t, std::align_val_t) noexcept { TFree(pointer); }
void operator delete[](void *pointer, std::size_t, std::align_val_t) noexcept { TFree(pointer); }
void operator delete(void *pointer, std::align_val_t, std::nothrow_t const &) noexcept { TFree(pointer); }
void operator delete[](void *pointer, std::align_val_t, std::nothrow_t const &) noexcept { TFree(pointer); }

#endif

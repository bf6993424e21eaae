#include <lumstylemodel/foundation/Memory.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> s_totalAllocations{0};
std::atomic<std::int64_t> s_liveAllocations{0};
} // namespace

void *TMalloc(std::size_t size) {
    void *pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer) {
        s_totalAllocations.fetch_add(1, std::memory_order_relaxed);
        s_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    return pointer;
}

void TFree(void *pointer) {
    if (pointer == nullptr)
        return;
    s_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    std::free(pointer);
}

std::uint64_t TGetAllocationCount() { return s_totalAllocations.load(std::memory_order_relaxed); }

std::int64_t TGetLiveAllocationCount() { return s_liveAllocations.load(std::memory_order_relaxed); }

// The library's global allocation operators. They have default visibility so
// that memory allocated on one side of the library boundary and released on
// the other goes through the same pair of functions.
namespace {
void *Allocate(std::size_t size) {
    void *pointer = TMalloc(size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void *AllocateAligned(std::size_t size, std::align_val_t alignment) {
    // Aligned blocks bypass the counter's malloc: they must be released with free
    // of aligned_alloc's result, which TFree does.
    auto const align = static_cast<std::size_t>(alignment);
    std::size_t const rounded = (size + align - 1) / align * align;
    void *pointer = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    if (pointer == nullptr)
        throw std::bad_alloc();
    s_totalAllocations.fetch_add(1, std::memory_order_relaxed);
    s_liveAllocations.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}
} // namespace

#define LUMSTYLEMODEL_ALLOC __attribute__((visibility("default")))

LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size) { return Allocate(size); }
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size) { return Allocate(size); }
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size, std::nothrow_t const &) noexcept { return TMalloc(size); }
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size, std::nothrow_t const &) noexcept { return TMalloc(size); }
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer, std::size_t) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer, std::size_t) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer, std::nothrow_t const &) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer, std::nothrow_t const &) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer, std::align_val_t) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer, std::align_val_t) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer, std::size_t, std::align_val_t) noexcept { TFree(pointer); }
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer, std::size_t, std::align_val_t) noexcept { TFree(pointer); }

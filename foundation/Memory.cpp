/*
 * Replaces the global operator new and delete with allocators built on malloc and aligned_alloc,
 * which count allocations and can be made to fail on demand. TMalloc and TMallocAligned make one
 * attempt and return null on failure. TAllocate and TAllocateAligned wrap that attempt in the
 * standard new-handler loop, and throw std::bad_alloc when no handler is installed. The nothrow
 * operators turn that exception back into null. Every delete form ends in TFree, which lowers the
 * live count and calls free.
 */
#include <lumstylemodel/foundation/Memory.h>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>

namespace {
// The total counts successful allocations since start, and the live count is that total minus the
// non-null frees. Relaxed ordering is enough because nothing else is ordered by these counts.
std::atomic<std::uint64_t> s_totalAllocations{0};
std::atomic<std::int64_t> s_liveAllocations{0};
std::atomic<TAllocationFailureHook> s_failureHook{nullptr};

// The hook sees the requested size before any memory is taken. If it returns true, the attempt
// fails as if memory were exhausted, and the throwing forms pass that failure to the new-handler
// loop.
bool IsFailureInjected(std::size_t size) {
    TAllocationFailureHook const hook = s_failureHook.load(std::memory_order_acquire);
    return hook != nullptr && hook(size);
}

void CountAllocation() {
    s_totalAllocations.fetch_add(1, std::memory_order_relaxed);
    s_liveAllocations.fetch_add(1, std::memory_order_relaxed);
}

// aligned_alloc wants a size that is a multiple of the alignment; null when
// memory is exhausted. The caller has checked that the rounded size exists.
void *TMallocAligned(std::size_t size, std::size_t align) {
    if (IsFailureInjected(size))
        return nullptr;
    // Rounds the size up to a multiple of the alignment: size 10 with alignment 8 gives 16. A size
    // of 0 asks for one alignment's worth instead.
    std::size_t const rounded = (size + align - 1) / align * align;
    void *pointer = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    if (pointer)
        CountAllocation();
    return pointer;
}

// The loop of operator new: retry for as long as a new-handler is installed
// (it may free memory, install another handler, or raise itself).
template <class Attempt>
void *AllocateOrHandle(Attempt attempt) {
    for (;;) {
        if (void *pointer = attempt())
            return pointer;
        std::new_handler const handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}
} // namespace

void *TMalloc(std::size_t size) {
    if (IsFailureInjected(size))
        return nullptr;
    // A zero-byte request takes one byte, so a successful call still returns a block that free can
    // release.
    void *pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer)
        CountAllocation();
    return pointer;
}

// A null pointer returns early without touching the live count, as deleting null requires.
void TFree(void *pointer) {
    if (pointer == nullptr)
        return;
    s_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    std::free(pointer);
}

void *TAllocate(std::size_t size) {
    return AllocateOrHandle([size] { return TMalloc(size); });
}

void *TAllocateAligned(std::size_t size, std::size_t alignment) {
    // The alignment must be a nonzero power of two: 0 or 24 throws at once, while 8 or 64 passes.
    if (!std::has_single_bit(alignment))
        throw std::bad_alloc();
    // No handler can make a block whose rounded size does not exist.
    if (size > std::numeric_limits<std::size_t>::max() - (alignment - 1))
        throw std::bad_alloc();
    return AllocateOrHandle([size, alignment] { return TMallocAligned(size, alignment); });
}

// The counters are read with relaxed ordering, so a value read while other threads allocate may
// already be out of date.
std::uint64_t TGetAllocationCount() { return s_totalAllocations.load(std::memory_order_relaxed); }

std::int64_t TGetLiveAllocationCount() { return s_liveAllocations.load(std::memory_order_relaxed); }

void TSetAllocationFailureHook(TAllocationFailureHook hook) { s_failureHook.store(hook, std::memory_order_release); }

// The library's global allocation operators. They have default visibility so
// that memory allocated on one side of the library boundary and released on
// the other goes through the same pair of functions.
#define LUMSTYLEMODEL_ALLOC __attribute__((visibility("default")))

namespace {
// Turns std::bad_alloc into null for the nothrow operators. The new-handler loop inside the
// allocation still runs first, so an installed handler gets its chance before null is returned.
template <class Allocate>
void *AllocateNoThrow(Allocate allocate) noexcept {
    try {
        return allocate();
    } catch (std::bad_alloc const &) {
        return nullptr;
    }
}
} // namespace

// The throwing forms never return null; a failure ends in std::bad_alloc from the handler loop.
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size) { return TAllocate(size); }
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size) { return TAllocate(size); }
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size, std::nothrow_t const &) noexcept {
    return AllocateNoThrow([size] { return TAllocate(size); });
}
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size, std::nothrow_t const &) noexcept {
    return AllocateNoThrow([size] { return TAllocate(size); });
}
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size, std::align_val_t alignment) {
    return TAllocateAligned(size, static_cast<std::size_t>(alignment));
}
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size, std::align_val_t alignment) {
    return TAllocateAligned(size, static_cast<std::size_t>(alignment));
}
LUMSTYLEMODEL_ALLOC void *operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const &) noexcept {
    return AllocateNoThrow([size, alignment] { return TAllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
LUMSTYLEMODEL_ALLOC void *operator new[](std::size_t size, std::align_val_t alignment,
                                         std::nothrow_t const &) noexcept {
    return AllocateNoThrow([size, alignment] { return TAllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
// Every delete form, sized or aligned, goes to TFree and ignores the size and alignment, since
// free releases blocks from both malloc and aligned_alloc.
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
LUMSTYLEMODEL_ALLOC void operator delete(void *pointer, std::align_val_t, std::nothrow_t const &) noexcept {
    TFree(pointer);
}
LUMSTYLEMODEL_ALLOC void operator delete[](void *pointer, std::align_val_t, std::nothrow_t const &) noexcept {
    TFree(pointer);
}

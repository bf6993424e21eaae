// The allocation functions behind the library's global operator new and delete.
//
//   auto before = TGetAllocationCount();
//   scorer.FindStyleScoreForKey(rule, query, attribute, score);
//   assert(TGetAllocationCount() == before);   // the hot path allocated nothing
//
// The library's operator new calls TAllocate and TAllocateAligned. A program
// whose own operator new takes precedence (a sanitizer runtime, a test binary)
// can call them to keep the library's counting and failure injection.
#pragma once

#include <lumstylemodel/Export.h>

#include <cstddef>
#include <cstdint>

// malloc with counting; returns null when memory is exhausted.
LUMSTYLEMODEL_API void *TMalloc(std::size_t size);
// Accepts null. Releases blocks of TMalloc, TAllocate and TAllocateAligned.
LUMSTYLEMODEL_API void TFree(void *pointer);

// operator new's contract: never null. On failure calls the installed
// std::new_handler and tries again, as long as there is one; without one
// raises std::bad_alloc.
LUMSTYLEMODEL_API void *TAllocate(std::size_t size);
// The same for a power-of-two alignment. A size that cannot be rounded up to
// the alignment, or an alignment that is not a power of two, raises
// std::bad_alloc at once (no handler can make such a block).
LUMSTYLEMODEL_API void *TAllocateAligned(std::size_t size, std::size_t alignment);

// Allocations made so far in this process through TMalloc.
LUMSTYLEMODEL_API std::uint64_t TGetAllocationCount();
// Allocations through TMalloc not yet released through TFree.
LUMSTYLEMODEL_API std::int64_t TGetLiveAllocationCount();

// For tests of out-of-memory paths: while a hook is set, every allocation
// through TMalloc, TAllocate and TAllocateAligned asks it first, and fails as
// if memory were exhausted when it returns true. Process-wide; null removes
// it. The hook must not allocate.
using TAllocationFailureHook = bool (*)(std::size_t size);
LUMSTYLEMODEL_API void TSetAllocationFailureHook(TAllocationFailureHook hook);

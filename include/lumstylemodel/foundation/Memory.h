// The allocation functions behind the library's global operator new and delete.
//
//   auto before = TGetAllocationCount();
//   scorer.FindStyleScoreForKey(rule, query, attribute, score);
//   assert(TGetAllocationCount() == before);   // the hot path allocated nothing
#pragma once

#include <lumstylemodel/Export.h>

#include <cstddef>
#include <cstdint>

// malloc with counting; returns null when memory is exhausted.
LUMSTYLEMODEL_API void *TMalloc(std::size_t size);
// Accepts null.
LUMSTYLEMODEL_API void TFree(void *pointer);

// Allocations made so far in this process through TMalloc.
LUMSTYLEMODEL_API std::uint64_t TGetAllocationCount();
// Allocations through TMalloc not yet released through TFree.
LUMSTYLEMODEL_API std::int64_t TGetLiveAllocationCount();

// Process-wide, thread-safe one-time creation of shared objects.
//
//   static void* s_table = nullptr;
//   InitOnce(&s_table, &CreateTable, nullptr, &ExtractTable);
//   auto const* table = static_cast<Table const*>(s_table);
//
// The first call for a slot runs create(context), keeps the returned holder
// alive until the process ends and stores extract(holder) into *slot. Later
// calls for the same slot change nothing. Concurrent first calls create once.
// Each slot is created under its own lock, so a creator may initialise other
// slots; a creator that (directly or through other creators) asks for its own
// slot raises LogicException 0x6E1D4B02 instead of waiting for itself. Two
// threads whose creators wait for each other's slots still deadlock. A
// creator or extractor that raises leaves the slot untouched.
#pragma once

#include <lumstylemodel/Export.h>

#include <boost/any.hpp>

LUMSTYLEMODEL_API void InitOnce(void **slot, boost::any *(*create)(void *), void *context,
                                void *(*extract)(boost::any *));

// Ordering of the library's load-time tables.
#pragma once

// Marks the definition of a static table that other static objects of the
// library may read while they are built (the word-table singletons, the
// styled-box location lists). The order of ordinary static initialisation
// across translation units is unspecified; a priority puts these tables ahead
// of every unprioritised static object of the library. They may depend on
// nothing but constant-initialised state (the allocation counters).
#define LUMSTYLEMODEL_LOAD_TIME_TABLE __attribute__((init_priority(1000)))

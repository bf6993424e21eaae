#!/usr/bin/env bash
# Builds the default preset and runs the whole test suite under valgrind
# memcheck (ctest -T memcheck): any memory error or leak (definite, indirect
# or possible) fails its test, and so the script. Left out are the
# installed-package test (it runs the compiler, not the library) and the
# tests whose program is an interpreter, Python or Node.js, that drives ours
# (the Python package, the browser, the peers and the command scripts):
# valgrind would check the interpreter, and not the programs it starts.
# Usage: scripts/memcheck.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

build="$PWD/build/default"
# ctest -T memcheck reads its command from DartConfiguration.tcl, which only
# the CTest module writes; the lines it needs are written here instead.
# nouserintercepts: valgrind checks the library's operator new at the malloc
# underneath instead of replacing it, so the tests of the library's own
# allocator and its failure injection run as in the default build. Extra
# options (say --track-origins=yes to trace an error) come from
# LUMSTYLEMODEL_VALGRIND_OPTIONS. cmake/valgrind.supp names the memory that
# fontconfig and Cairo keep for the life of the process (as cmake/lsan.supp
# does for the asan preset).
cat >"$build/DartConfiguration.tcl" <<CONFIG
SourceDirectory: $PWD
BuildDirectory: $build
MemoryCheckCommand: $(command -v valgrind)
MemoryCheckCommandOptions: --tool=memcheck --soname-synonyms=somalloc=nouserintercepts --suppressions=$PWD/cmake/valgrind.supp --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=97 --num-callers=30 ${LUMSTYLEMODEL_VALGRIND_OPTIONS:-}
CONFIG

ctest --test-dir "$build" -T memcheck -LE 'package|python|browser' \
  -E '^(tools\.chart\.command|themes\.peer|inspect\.serve_command)\.' --output-on-failure -j 2 "$@"

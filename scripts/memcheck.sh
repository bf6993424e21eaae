#!/usr/bin/env bash
# Builds the default preset and runs the whole test suite under valgrind
# memcheck (ctest -T memcheck): any memory error or leak (definite, indirect
# or possible) fails its test, and so the script. The installed-package test
# is left out: it runs the compiler, not the library.
# Usage: scripts/memcheck.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

LUMSTYLEMODEL_WITH_VALGRIND=1 scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

build="$PWD/build/default"
# ctest -T memcheck reads its command from DartConfiguration.tcl, which only
# the CTest module writes; the two lines it needs are written here instead.
cat >"$build/DartConfiguration.tcl" <<CONFIG
SourceDirectory: $PWD
BuildDirectory: $build
MemoryCheckCommand: $(command -v valgrind)
MemoryCheckCommandOptions: --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --error-exitcode=97 --num-callers=30
CONFIG

ctest --test-dir "$build" -T memcheck -LE package --output-on-failure -j 2 "$@"

#!/usr/bin/env bash
# Builds the library and runs every test. Usage: scripts/test.sh [preset]
# (default, asan, tsan, clang, release-tests or clang-release; default is
# "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"

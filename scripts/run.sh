#!/usr/bin/env bash
# Builds the library and runs the main example: selectors and rules, what they
# compare and hash to.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target example_selectors
./build/default/examples/example_selectors "$@"

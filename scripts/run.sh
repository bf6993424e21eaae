#!/usr/bin/env bash
# Builds the library and the lumstyle tool, then runs `lumstyle demo`: the
# example documents checked, a few cascade queries explained, the theme's
# defaults under the example preferences, and the palette gallery written to
# build/demo (other arguments go to `lumstyle demo`, e.g. --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lumstyle
if [ $# -eq 0 ]; then
  set -- --out build/demo
fi
./build/default/tools/lumstyle/lumstyle demo "$@"

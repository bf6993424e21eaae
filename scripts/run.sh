#!/usr/bin/env bash
# Builds the lumstyle tool alone (the `run` preset: optimised lightly, without
# debug information or tests), installs it with its man page into
# build/local, then runs `lumstyle demo`: the example documents checked, a few
# cascade queries explained, the theme's defaults under the example
# preferences, and the palette gallery and example charts written to
# build/demo (other arguments go to `lumstyle demo`, e.g. --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset run >/dev/null
cmake --build --preset run
cmake --install build/run >/dev/null
if [ $# -eq 0 ]; then
  set -- --out build/demo
fi
build/local/bin/lumstyle demo "$@"

prefix="$PWD/build/local"
cat <<MESSAGE

lumstyle is installed in $prefix (bin/lumstyle, its man page in share/man).
To use it from anywhere (and read 'man lumstyle'), put it on your PATH:
  export PATH="$prefix/bin:\$PATH"
MESSAGE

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
# The run preset compiles each component's sources as one batch (about half
# the processor time). Should two files of a component ever declare the same
# name at file scope, that fails; build file by file then rather than stop
# (the clang-release preset of CI builds in batches too and reports it).
if ! cmake --build --preset run; then
  echo "note: the batched build failed (see above); building file by file" >&2
  cmake --preset run -DLUMSTYLEMODEL_UNITY_BUILD=OFF >/dev/null
  cmake --build --preset run
fi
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

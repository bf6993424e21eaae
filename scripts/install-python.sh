#!/usr/bin/env bash
# Installs the Python package `lumstylemodel` into the user site directory of
# the Python the build finds (or into --prefix DIR): the Debian packages it
# needs, an optimised build of the library and module, then
# `cmake --install --component python`. Works offline.
#
# Usage: scripts/install-python.sh [--prefix DIR] [--build-dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=""
build_dir="build/python-install"
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="${2:?--prefix needs a directory}"; shift 2 ;;
    --build-dir) build_dir="${2:?--build-dir needs a directory}"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "error: unknown argument $1; expected --prefix DIR or --build-dir DIR" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMSTYLEMODEL_PYTHON=ON \
  -DLUMSTYLEMODEL_TESTS=OFF -DLUMSTYLEMODEL_TOOLS=OFF -DLUMSTYLEMODEL_EXAMPLES=OFF >/dev/null
python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
# The target list is read whole: grep -q would stop reading early, and under
# pipefail the writer's broken pipe would count as a failure.
targets=$(cmake --build "$build_dir" --target help)
if ! grep -q '^LUMSTYLEMODEL_PYTHON:BOOL=ON' "$build_dir/CMakeCache.txt" || [ -z "$python" ] ||
   ! grep -q lumstylemodel_python <<<"$targets"; then
  echo "error: the Python package cannot be built here; see the 'Python package' line of:" >&2
  cmake -S . -B "$build_dir" 2>&1 | grep 'Python package' >&2 || true
  exit 1
fi
cmake --build "$build_dir" --target lumstylemodel_python
if [ -z "$prefix" ]; then
  prefix=$("$python" -m site --user-site)
fi
mkdir -p "$prefix"
cmake --install "$build_dir" --component python --prefix "$prefix" >/dev/null
echo "installed lumstylemodel for $python into $prefix/lumstylemodel"

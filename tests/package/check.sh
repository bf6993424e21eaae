#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs a
# consumer through find_package and checks the pkg-config file; with a fourth
# argument "tools", also runs the installed lumstyle (found through its own
# run path, not the environment) and checks its man page.
set -euo pipefail
build_dir="$1"
source_dir="$2"
scratch="$build_dir/package-check"
rm -rf "$scratch"
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/build" >/dev/null
library_dir="$(dirname "$(find "$scratch/prefix" -name 'liblumstylemodel.so' | head -1)")"
LD_LIBRARY_PATH="$library_dir" "$scratch/build/consumer"
LD_LIBRARY_PATH="$library_dir" "$scratch/build/io_consumer"
PKG_CONFIG_PATH="$(dirname "$(find "$scratch/prefix" -name lumstylemodel.pc | head -1)")" \
  pkg-config --exact-version="$3" --cflags --libs lumstylemodel lumstylemodel-io >/dev/null
if [ "${4:-}" = tools ]; then
  test "$(env -u LD_LIBRARY_PATH "$scratch/prefix/bin/lumstyle" encode BorderStyle 4)" = solid
  grep -q '^\.TH LUMSTYLE 1' "$(find "$scratch/prefix" -path '*/man1/lumstyle.1' | head -1)"
  echo "installed lumstyle ran"
fi
echo "package consumer built and ran"

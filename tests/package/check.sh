#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs a
# consumer through find_package and checks the pkg-config file.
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
echo "package consumer built and ran"

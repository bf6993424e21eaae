#!/usr/bin/env bash
# CI: the documented install command of the Python package
# (scripts/install-python.sh, into the user site directory) on a clean
# checkout, then the installed package imported and used from outside the
# source tree, as a user would. HOME points at a scratch directory, so the
# machine's own user site is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q . "$scratch/src"
mkdir "$scratch/home"
# The compiler cache stays the machine's; paths under the clone count as
# relative, so the objects of an earlier run with another scratch name are reused.
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
export CCACHE_BASEDIR="$scratch/src"
HOME="$scratch/home" "$scratch/src/scripts/install-python.sh"

python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$scratch/src/build/python-install/CMakeCache.txt")
cd "$scratch/home"
HOME="$scratch/home" "$python" - "$scratch/src/examples/documents/chart.styles.json" <<'PYTHON'
import sys
import numpy as np
import lumstylemodel as lsm

assert "/.local/lib/" in lsm.__file__, f"not the user site: {lsm.__file__}"
colors = lsm.palette("blue_10_0").at(np.linspace(0, 1, 3, dtype=np.float32))
assert colors.shape == (3, 4) and colors.dtype == np.uint8
sheet = lsm.StyleSheet.load(sys.argv[1])
assert sheet.explain("pane", "border")["winner"] is not None
print(f"the installed package works: {lsm.__file__}")
PYTHON

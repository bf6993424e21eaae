#!/usr/bin/env bash
# Builds the library and runs every test. Usage: scripts/test.sh [preset]
# (default, asan, tsan, clang, release-tests or clang-release; default is
# "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

LUMSTYLEMODEL_WITH_BROWSER=1 scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
# Vega and Vega-Lite for the theme tests, at the versions of the committed
# lock file; without npm those tests skip.
if command -v npm >/dev/null 2>&1; then
  (cd tests/themes/node && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "warning: npm ci in tests/themes/node failed; the Vega theme tests will skip" >&2
else
  echo "note: npm is missing; the Vega theme tests will skip (install nodejs and npm)" >&2
fi
# puppeteer-core for the inspector's browser tests, which drive Debian's
# chromium (no browser download); without npm or chromium those tests skip.
if command -v npm >/dev/null 2>&1; then
  (cd tests/inspect/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "warning: npm ci in tests/inspect/browser failed; the inspector's browser tests will skip" >&2
fi
ctest --preset "$preset"

#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
# Runs apt-get as root; otherwise names the missing packages and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config ccache
  libboost1.81-dev libxxhash-dev libhwy-dev nlohmann-json3-dev libsimdjson-dev libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev python3 valgrind
  libpugixml-dev libcairo2-dev
  # The chart's PNG text: fontconfig picks the font, and Liberation Sans has
  # the widths the layout measures with.
  libfontconfig-dev fonts-liberation
  # The theme tests render exported themes with matplotlib (and with Vega, below).
  python3-matplotlib
  # The Python package (python/): its build, its tests and their peers.
  python3-dev pybind11-dev python3-numpy python3-pytest python3-matplotlib python3-pandas
  python3-altair python3-dask python3-distributed
  # The inspector's HTTP server (inspect/).
  libcpp-httplib-dev
)
# The browser the inspector's page is tested in (scripts/test.sh asks for it).
if [ "${LUMSTYLEMODEL_WITH_BROWSER:-0}" = 1 ]; then
  packages+=(chromium)
fi
# Node.js and npm for the tests that render with Vega or drive a browser. A
# machine may already have them from another source (its nodejs package then
# bundles npm, and Debian's npm package would conflict with it), so ask for
# Debian's only when the commands are missing.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "error: missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1; then
  apt-get update -qq
  if ! apt-get install -y -qq "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    exit 1
  fi
fi

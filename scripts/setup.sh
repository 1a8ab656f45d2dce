#!/usr/bin/env bash
# Installs what the project needs (Debian packages, npm packages, test data) and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

packages=$(grep -v '^\s*#' scripts/packages.txt | grep -v '^\s*$' | tr '\n' ' ')
missing=$(dpkg-query -W -f='${Package} ${Status}\n' $packages 2>/dev/null | grep -v 'install ok installed' | cut -d' ' -f1 || true)
missing="$missing $(for p in $packages; do dpkg-query -W "$p" >/dev/null 2>&1 || echo "$p"; done)"
if [ -n "${missing// /}" ]; then
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nodejs npm
fi

# Further steps of the layers (npm packages, extracted test data), in name order.
for step in scripts/setup.d/*.sh; do
  [ -e "$step" ] || continue
  echo "== $step"
  bash "$step"
done

# EKYC_WARNINGS_AS_ERRORS=ON (as CI sets it) makes a compiler warning fail the build.
cmake --preset dev ${EKYC_WARNINGS_AS_ERRORS:+-DEKYC_WARNINGS_AS_ERRORS=$EKYC_WARNINGS_AS_ERRORS}
cmake --build --preset dev

# The contract page's web engine (Chromium) cannot start headless with a GPU, nor sandboxed as
# root: ekyc-demo and the tests set these themselves; another host run that way sets them.
if [ "$(id -u)" = 0 ]; then
  echo "note: the web view runs here as root: QTWEBENGINE_DISABLE_SANDBOX=1 (and headless" \
       "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu) for hosts other than ekyc-demo and the tests"
fi

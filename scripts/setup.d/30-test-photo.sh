#!/usr/bin/env bash
# Extracts the public-domain face photo used by the face scenes into data/astronaut.png.
# The photo comes from Debian's python3-skimage package, which is downloaded, not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."

target=data/astronaut.png
if [ -s "$target" ]; then
  exit 0
fi
mkdir -p data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage >/dev/null 2>&1) || {
  as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update >/dev/null
  (cd "$work" && apt-get download python3-skimage)
}
deb=$(ls "$work"/python3-skimage_*.deb | head -n 1)
dpkg-deb -x "$deb" "$work/x"
photo=$(find "$work/x" -name astronaut.png -print -quit)
if [ -z "$photo" ]; then
  echo "astronaut.png not found in $deb" >&2
  exit 1
fi
cp "$photo" "$target.tmp"
mv "$target.tmp" "$target"
echo "extracted $target"

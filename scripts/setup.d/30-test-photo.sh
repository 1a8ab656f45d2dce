#!/usr/bin/env bash
# Extracts the public-domain photos of Debian's python3-skimage package, which is downloaded,
# not installed: the face photo used by the face scenes (data/astronaut.png) and photos without
# people for the card renders' backdrops (data/backgrounds/: one half for fitting the
# development models, the other half only for their out-of-distribution suite).
set -euo pipefail
cd "$(dirname "$0")/../.."

target=data/astronaut.png
backgrounds=data/backgrounds
photos="brick.png coffee.png grass.png motorcycle_left.png hubble_deep_field.jpg page.png ihc.png coins.png
        chelsea.png gravel.png rocket.jpg motorcycle_right.png retina.jpg moon.png text.png color.png"
if [ -s "$target" ] && [ -f "$backgrounds/.complete" ]; then
  exit 0
fi
mkdir -p data "$backgrounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage >/dev/null 2>&1) || {
  as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update >/dev/null
  (cd "$work" && apt-get download python3-skimage)
}
deb=$(ls "$work"/python3-skimage_*.deb | head -n 1)
dpkg-deb -x "$deb" "$work/x"
extract() {  # name destination
  local photo
  photo=$(find "$work/x" -path '*skimage/data/*' -name "$1" -print -quit)
  if [ -z "$photo" ]; then
    echo "$1 not found in $deb" >&2
    exit 1
  fi
  cp "$photo" "$2.tmp"
  mv "$2.tmp" "$2"
}
extract astronaut.png "$target"
for name in $photos; do extract "$name" "$backgrounds/$name"; done
touch "$backgrounds/.complete"
echo "extracted $target and $(echo $photos | wc -w) photos into $backgrounds"

#!/usr/bin/env bash
# Extracts public-domain photos without people from Debian's python3-skimage package into
# data/backgrounds/: real backgrounds for the card renders (one half for fitting the
# development models, the other half only for their out-of-distribution suite).
set -euo pipefail
cd "$(dirname "$0")/../.."

target=data/backgrounds
photos="brick.png coffee.png grass.png motorcycle_left.png hubble_deep_field.jpg page.png ihc.png coins.png
        chelsea.png gravel.png rocket.jpg motorcycle_right.png retina.jpg moon.png text.png color.png"
if [ -f "$target/.complete" ]; then
  exit 0
fi
mkdir -p "$target"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-skimage >/dev/null 2>&1) || {
  as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update >/dev/null
  (cd "$work" && apt-get download python3-skimage)
}
deb=$(ls "$work"/python3-skimage_*.deb | head -n 1)
dpkg-deb -x "$deb" "$work/x"
for name in $photos; do
  photo=$(find "$work/x" -path '*skimage/data/*' -name "$name" -print -quit)
  if [ -z "$photo" ]; then
    echo "$name not found in $deb" >&2
    exit 1
  fi
  cp "$photo" "$target/$name"
done
touch "$target/.complete"
echo "extracted $(echo $photos | wc -w) photos into $target"

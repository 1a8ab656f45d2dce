#!/usr/bin/env bash
# Regenerates the stored reference outputs of tests/tflite/data with the TFLite oracle.
# Usage: tools/tflite-oracle/make-reference-data.sh [MODELS_DIR]
#   MODELS_DIR: the folder where ekyc-models wrote its files (<build>/data/models); without it
#   only the pretrained detector's references are made.
set -euo pipefail
cd "$(dirname "$0")/../.."
oracle=tools/tflite-oracle/tflite-oracle.js
data=tests/tflite/data
photo=$(mktemp --suffix=.rgb)
trap 'rm -f "$photo"' EXIT
node tools/tflite-oracle/png-to-rgb.js data/astronaut.png "$photo" 128
run() { node "$oracle" "$@" > /dev/null 2>&1; }

refs() {  # refs MODEL NAME [--photo]
  run "$1" --fill 0.25 --out "$data/$2_fill.f32"
  run "$1" --ramp --out "$data/$2_ramp.f32"
  if [ "${3:-}" = --photo ]; then run "$1" --input-rgb "$photo" --out "$data/$2_photo.f32"; fi
}

refs tools/npm/node_modules/@mediapipe/face_detection/face_detection_short_range.tflite face_short_range --photo

models=${1:-}
if [ -n "$models" ]; then
  : > "$data/generated_models.sha256"
  for name in face_detection_back bench_card_mobilenetv2_1.0_224 bench_face_mobilenetv2_0.25_128; do
    file=$models/$name.tflite
    [ -f "$file" ] || { echo "skip $name: $file missing"; continue; }
    if [ "$name" = face_detection_back ]; then refs "$file" "$name" --photo; else refs "$file" "$name"; fi
    (cd "$models" && sha256sum "$name.tflite") >> "$data/generated_models.sha256"
  done
fi
ls -l "$data"

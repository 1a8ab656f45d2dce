#!/usr/bin/env bash
# Runs the model-file fuzzer: fuzz/tflite/run.sh BUILD_DIR SECONDS [JOBS]
# (BUILD_DIR from `cmake --preset fuzz`). Prints libFuzzer's summary.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
seconds=${2:-600}
jobs=${3:-1}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
corpus=$build/fuzz-corpus/tflite
mkdir -p "$corpus" "$build/fuzz-artifacts/tflite"
"$build/bin/fuzz_tflite_seeds" "$corpus"
detector=$source_dir/tools/npm/node_modules/@mediapipe/face_detection/face_detection_short_range.tflite
[ -f "$detector" ] && cp "$detector" "$corpus/"
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
# Parallel jobs write fuzz-N.log into the current folder: keep them in the build tree.
cd "$build/fuzz-artifacts/tflite"
exec "$build/bin/fuzz_tflite_model" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=300000 -len_control=400 "${parallel[@]}" \
  -artifact_prefix="$build/fuzz-artifacts/tflite/" -print_final_stats=1

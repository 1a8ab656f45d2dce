#!/bin/sh
# Builds the runtime's tests for arm64 with Debian's cross compiler and runs them under
# qemu-user: NEON kernels, then the portable ones. Exit 77 (skipped) without the tools.
#   run.sh SOURCE_DIR BUILD_DIR DATA_DIR
set -e
src=$1 build=$2 data=$3
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is missing (scripts/packages.txt lists g++-aarch64-linux-gnu and qemu-user)"
    exit 77
  fi
done
cmake -S "$src/tests/tflite/arm64" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/tests/tflite/arm64/toolchain.cmake" \
  -DEKYC_SOURCE_DIR="$src" -DEKYC_DATA_DIR="$data" >/dev/null
cmake --build "$build" -j 4 --target tflite_tests_arm64
echo "== NEON kernels"
qemu-aarch64 "$build/tflite_tests_arm64"
echo "== portable kernels"
EKYC_TFLITE_NO_SIMD=1 qemu-aarch64 "$build/tflite_tests_arm64" --gtest_filter='Ops/FastMatchesReference.*:ExpandDepthwise.*'
echo "== register-resident NEON kernels"
objects=$(find "$build" -name '*_neon.cpp.o' | paste -sd'|')
cmake -DOBJDUMP=aarch64-linux-gnu-objdump -DOBJECTS="$objects" "-DFMA=fmla" \
  -P "$src/tests/tflite/register_resident.cmake"

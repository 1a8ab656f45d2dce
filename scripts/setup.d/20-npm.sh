#!/usr/bin/env bash
# npm packages of the project: the face detector model file and the TFLite WebAssembly
# build used as the reference interpreter. Pinned in tools/npm/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/../../tools/npm"
lock_sum=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ -f node_modules/.ekyc-lock-sha256 ] && [ "$(cat node_modules/.ekyc-lock-sha256)" = "$lock_sum" ]; then
  exit 0
fi
npm ci --no-audit --no-fund
echo "$lock_sum" > node_modules/.ekyc-lock-sha256

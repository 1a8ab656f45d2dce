#!/bin/bash
# with_sandbox.sh SANDBOX STATE_DIR HOST [ARGS...]: starts the sandbox on a free loopback port,
# runs HOST ARGS --contract-page BASE_URL CA_FILE, and ends the sandbox whatever HOST did.
set -euo pipefail
sandbox=$1 state=$2
shift 2
rm -rf "$state"
mkdir -p "$state"
coproc SANDBOX { exec "$sandbox" --port 0 --state-dir "$state"; }
pid=$SANDBOX_PID
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
read -r -t 60 line <&"${SANDBOX[0]}"
case $line in
  "listening on "*) url=${line#listening on } ;;
  *) echo "the sandbox did not listen: $line" >&2; exit 1 ;;
esac
"$@" --contract-page "$url" "$state/ca.pem"

#!/usr/bin/env bash
# Builds a release tree and runs the reader and writer benchmark (not part of the tests).
set -euo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"
bash scripts/deps.sh
. scripts/build.sh
tavo_build_release --target tavobench >/dev/null
exec "$TAVO_ROOT/build/release/bench/tavobench" "$@"

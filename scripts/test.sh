#!/usr/bin/env bash
# Builds everything and runs every test: the portable library natively under ASan/UBSan
# (with a bounded fuzzing run), then the Windows programs' tests under Wine in a private
# Xvfb. Ends with the line "N passed, N failed" and a non-zero status on any failure.
set -uo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"

bash scripts/deps.sh || { echo "0 passed, 1 failed"; exit 1; }
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

logs="$TAVO_ROOT/build/test-logs"
mkdir -p "$logs"
passed=0
failed=0

# count LOG: adds a ctest summary ("N% tests passed, F tests failed out of T") to the totals.
count() {
  local line f t
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  t=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + t - f))
  failed=$((failed + f))
}

echo "== native build" >&2
if tavo_build_native >"$logs/native-build.log" 2>&1; then
  echo "== native tests" >&2
  ctest --test-dir build/native -j2 --output-on-failure >"$logs/native.log" 2>&1
  tail -n 3 "$logs/native.log" >&2
  count "$logs/native.log"
else
  tail -n 40 "$logs/native-build.log" >&2
  failed=$((failed + 1))
fi

echo "== windows build" >&2
if tavo_build_win >"$logs/win-build.log" 2>&1; then
  echo "== windows tests (wine)" >&2
  tavo_xvfb
  tavo_prefix "$TAVO_ROOT/build/wine-test" virtual-desktop
  # GUI tests share one desktop and the focus: run them one after another.
  ctest --test-dir build/win --output-on-failure --timeout 120 >"$logs/win.log" 2>&1
  tail -n 3 "$logs/win.log" >&2
  count "$logs/win.log"
else
  tail -n 40 "$logs/win-build.log" >&2
  failed=$((failed + 1))
fi

# What the failed checks said (first lines only), then which tests failed.
grep -h -A5 ': Failure' "$logs"/native.log "$logs"/win.log \
  2>/dev/null | head -n 40 >&2 || true
grep -hE '^\s*[0-9]+ - .*\((Failed|Timeout|Exception|SEGFAULT|Subprocess aborted)' \
  "$logs"/native.log "$logs"/win.log 2>/dev/null >&2 || true
echo "logs: build/test-logs" >&2
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

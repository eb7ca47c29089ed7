#!/usr/bin/env bash
# Builds everything and runs every test: the portable library natively under ASan/UBSan
# (with bounded fuzzing runs), and the Windows programs' tests under Wine in a private Xvfb.
# The native tests run on one core beside the Windows tests, which mostly wait for windows. Ends with the line "N passed, N failed" and a non-zero status on any failure;
# skipped tests are counted apart and named on the line before it. A step that stops a
# whole part (a build, Xvfb, the Wine prefix) says so in one line and counts as one failure.
set -uo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"

bash scripts/deps.sh || { echo "deps: installing the packages failed"; echo "0 passed, 1 failed"; exit 1; }
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

logs="$TAVO_ROOT/build/test-logs"
mkdir -p "$logs"
passed=0
failed=0
skipped=()

# count LOG: adds a ctest summary ("N% tests passed, F tests failed out of T") to the
# totals. ctest counts a skipped test as passed: those are taken out and remembered.
count() {
  local line f t
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  if [ -z "$line" ]; then
    echo "no test summary in ${1#"$TAVO_ROOT/"}" >&2
    failed=$((failed + 1))
    return
  fi
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  t=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  # "The following tests did not run:" lists them as "  12 - name (Skipped)"; disabled
  # tests are listed too but were never part of the total.
  local name reason in_total=0
  while read -r name reason; do
    skipped+=("$name")
    [ "$reason" = "(Skipped)" ] && in_total=$((in_total + 1))
  done < <(sed -nE 's/^\s*[0-9]+ - (\S+) \((Skipped|Disabled)\)$/\1 (\2)/p' "$1")
  passed=$((passed + t - f - in_total))
  failed=$((failed + f))
}

# stop LINE: a step that keeps a whole part from running.
stop() {
  echo "$1" >&2
  failed=$((failed + 1))
}

rm -f "$logs/native.log" "$logs/win.log"
echo "== native build" >&2
native_pid=""
if tavo_build_native >"$logs/native-build.log" 2>&1; then
  echo "== native tests (beside the windows build and tests)" >&2
  ctest --test-dir build/native -j1 --output-on-failure >"$logs/native.log" 2>&1 &
  native_pid=$!
else
  tail -n 40 "$logs/native-build.log" >&2
  stop "native build failed (build/test-logs/native-build.log)"
fi

echo "== windows build" >&2
if ! tavo_build_win >"$logs/win-build.log" 2>&1; then
  tail -n 40 "$logs/win-build.log" >&2
  stop "windows build failed (build/test-logs/win-build.log)"
elif ! tavo_xvfb || ! tavo_prefix "$TAVO_ROOT/build/wine-test" virtual-desktop; then
  failed=$((failed + 1))  # the step has said what failed; no Windows test can run
else
  echo "== windows tests (wine)" >&2
  # GUI tests share one desktop and the focus: run them one after another. Each test has
  # its timeout in its CMake file.
  ctest --test-dir build/win --output-on-failure >"$logs/win.log" 2>&1
  tail -n 3 "$logs/win.log" >&2
  count "$logs/win.log"
fi

if [ -n "$native_pid" ]; then
  wait "$native_pid"
  echo "== native tests" >&2
  tail -n 3 "$logs/native.log" >&2
  count "$logs/native.log"
fi

# What the failed checks said (first lines only), then which tests failed.
grep -h -A5 ': Failure' "$logs"/native.log "$logs"/win.log \
  2>/dev/null | head -n 40 >&2 || true
grep -hE '^\s*[0-9]+ - .*\((Failed|Timeout|Exception|SEGFAULT|Subprocess aborted)' \
  "$logs"/native.log "$logs"/win.log 2>/dev/null >&2 || true
echo "logs: build/test-logs" >&2
if [ ${#skipped[@]} -gt 0 ]; then
  echo "${#skipped[@]} skipped: ${skipped[*]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The benchmarks (not part of the tests; each prints its ratios against a baseline measured
# in the same run):
#   reader/writer  the portable Navigator reader and writer on 10k, 100k and 1M bookmarks
#   load           both stores loaded into their panes under Wine
#   paint          a full repaint of a tree window under Wine
#   edit           a copy into the Favorites pane and the save after a rename, under Wine
#   browsers       a Chromium bookmark file read and written, a Firefox places database read
# Without arguments the first three run; name one or more to run only those.
set -uo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"
bash scripts/deps.sh || exit 1
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

which=("$@")
[ ${#which[@]} -gt 0 ] || which=(reader/writer load paint)
data="$TAVO_ROOT/build/bench-data"
mkdir -p "$data"

# Xvfb and the prefix for the benchmarks under Wine, made once; a failure is not retried.
wine_ready=""
wine_env() {
  if [ -z "$wine_ready" ]; then
    wine_ready=failed
    tavo_xvfb && tavo_prefix "$TAVO_ROOT/build/wine-bench" virtual-desktop && wine_ready=yes
  fi
  [ "$wine_ready" = yes ]
}

# A benchmark that misses a goal returns non-zero: the others still run, and every miss is
# named at the end.
missed=()
for bench in "${which[@]}"; do
  case "$bench" in
    reader/writer | load | paint | edit | browsers) ;;
    *) echo "unknown benchmark: $bench (reader/writer, load, paint, edit, browsers)" >&2; exit 2 ;;
  esac
done
for bench in "${which[@]}"; do
  echo "== $bench" >&2
  case "$bench" in
    reader/writer)
      tavo_build_release --target tavobench >/dev/null &&
        "$TAVO_ROOT/build/release/bench/tavobench" --dir "$data"
      ;;
    load)
      tavo_build_win --target tavoloadbench >/dev/null && wine_env &&
        wine "$TAVO_ROOT/build/win/bin/tavoloadbench.exe" "$(tavo_winpath "$data")"
      ;;
    paint)
      tavo_build_win --target tavopaintbench >/dev/null && wine_env &&
        wine "$TAVO_ROOT/build/win/bin/tavopaintbench.exe"
      ;;
    edit)  # copy into Favorites and the save after a rename, through the main window
      tavo_build_win --target tavoeditbench >/dev/null && wine_env &&
        wine "$TAVO_ROOT/build/win/bin/tavoeditbench.exe"
      ;;
    browsers)
      tavo_build_release --target tavobrowserbench >/dev/null &&
        "$TAVO_ROOT/build/release/bench/tavobrowserbench" --dir "$data/browsers"
      ;;
  esac || missed+=("$bench")
done

if [ ${#missed[@]} -gt 0 ]; then
  echo "bench: missed a goal or failed to run: ${missed[*]}" >&2
  exit 1
fi
echo "bench: every goal met" >&2

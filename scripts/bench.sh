#!/usr/bin/env bash
# The benchmarks (not part of the tests; each prints its ratios against a baseline measured
# in the same run):
#   reader/writer  the portable Navigator reader and writer on 10k, 100k and 1M bookmarks
#   load           both stores loaded into their panes under Wine
#   paint          a full repaint of a tree window under Wine
# Without arguments all three run; name one or more to run only those.
set -euo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"
bash scripts/deps.sh
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

which=("$@")
[ ${#which[@]} -gt 0 ] || which=(reader/writer load paint)
data="$TAVO_ROOT/build/bench-data"
mkdir -p "$data"

wine_ready=""
wine_env() {
  [ -n "$wine_ready" ] && return
  tavo_xvfb
  tavo_prefix "$TAVO_ROOT/build/wine-bench" virtual-desktop
  wine_ready=1
}

for bench in "${which[@]}"; do
  case "$bench" in
    reader/writer)
      tavo_build_release --target tavobench >/dev/null
      "$TAVO_ROOT/build/release/bench/tavobench" --dir "$data"
      ;;
    load)
      tavo_build_win --target tavoloadbench >/dev/null
      wine_env
      wine "$TAVO_ROOT/build/win/bin/tavoloadbench.exe" "$(tavo_winpath "$data")"
      ;;
    paint)
      tavo_build_win --target tavopaintbench >/dev/null
      wine_env
      wine "$TAVO_ROOT/build/win/bin/tavopaintbench.exe"
      ;;
    edit)  # copy into Favorites and the save after a rename, through the main window
      tavo_build_win --target tavoeditbench >/dev/null
      wine_env
      wine "$TAVO_ROOT/build/win/bin/tavoeditbench.exe" ;;
    *) echo "unknown benchmark: $bench (reader/writer, load, paint)" >&2; exit 2 ;;
  esac
done

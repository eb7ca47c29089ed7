# Sourced by the scripts: configures (once) and builds the project's build trees.
# Expects TAVO_ROOT to be set.

tavo_build_win() {
  local dir="$TAVO_ROOT/build/win"
  bash "$TAVO_ROOT/scripts/sqlite-win.sh" || return 1
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$TAVO_ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$TAVO_ROOT/cmake/mingw-i686.cmake" >/dev/null
  fi
  cmake --build "$dir" "$@"
}

tavo_build_native() {
  local dir="$TAVO_ROOT/build/native"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$TAVO_ROOT" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DTAVO_SANITIZE=ON >/dev/null
  fi
  cmake --build "$dir" "$@"
}

tavo_build_release() {
  local dir="$TAVO_ROOT/build/release"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$TAVO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$dir" "$@"
}

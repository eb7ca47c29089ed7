# Sourced by the scripts: configures and builds the project's build trees.
# Expects TAVO_ROOT to be set.

# tavo_configure DIR CMAKE-ARGS...: runs cmake's configure step on every build, so that a
# changed option here reaches a tree made before (Ninja's own check only notices changed
# CMake files). With nothing changed it takes about a second. A tree that cannot take the
# options any more (another generator or compiler) is configured afresh.
tavo_configure() {
  local dir=$1
  shift
  cmake -S "$TAVO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null && return 0
  [ -f "$dir/CMakeCache.txt" ] || return 1
  echo "cmake: configuring $dir afresh" >&2
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  cmake -S "$TAVO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

tavo_build_win() {
  local dir="$TAVO_ROOT/build/win"
  bash "$TAVO_ROOT/scripts/sqlite-win.sh" || return 1
  tavo_configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$TAVO_ROOT/cmake/mingw-i686.cmake" || return 1
  cmake --build "$dir" "$@"
}

tavo_build_native() {
  local dir="$TAVO_ROOT/build/native"
  tavo_configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVO_SANITIZE=ON || return 1
  cmake --build "$dir" "$@"
}

tavo_build_release() {
  local dir="$TAVO_ROOT/build/release"
  tavo_configure "$dir" -DCMAKE_BUILD_TYPE=Release || return 1
  cmake --build "$dir" "$@"
}

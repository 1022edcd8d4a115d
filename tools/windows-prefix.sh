#!/usr/bin/env bash
# Prepares the libraries of the 32-bit Windows build in a prefix (first
# argument, default build-win32-prefix): the CLI11 and nlohmann-json headers
# with their CMake package folders, the fmt headers (used header-only), and
# GoogleTest built from Debian's sources with the cross toolchain. Debian's
# own CMake packages point at the host's /usr/include and x86-64 libraries,
# which the cross compiler must not see. Does nothing when the prefix is ready.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath -m "${1:-build-win32-prefix}")
[[ -f $prefix/.ready ]] && exit 0

mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/lib/cmake"
cp -r /usr/include/CLI /usr/include/nlohmann /usr/include/fmt "$prefix/include/"
cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# fmt, header-only: an interface target named as Debian's package names it.
mkdir -p "$prefix/lib/cmake/fmt"
cat >"$prefix/lib/cmake/fmt/fmt-config.cmake" <<'CMAKE'
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  get_filename_component(_fmt_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  set_target_properties(fmt::fmt PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_fmt_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
endif()
set(fmt_FOUND TRUE)
CMAKE

gtest_build=$prefix/googletest-build
cmake -S /usr/src/googletest -B "$gtest_build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/i686-w64-mingw32.cmake" \
  -DASHTECH_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build "$gtest_build" -j"$(nproc)" >/dev/null
cmake --install "$gtest_build" >/dev/null
rm -rf "$gtest_build"
touch "$prefix/.ready"
echo "prepared $prefix" >&2

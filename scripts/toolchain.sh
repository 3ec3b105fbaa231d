# Sourced by the build scripts with the build folder's name in build_dir: sets
# `toolchain` to the CMake options and `link_flags` to the link options that
# make the build fast where the tools are installed (scripts/install-deps
# installs them):
# - ccache, with paths hashed relative to the checkout, so that another clone
#   of the project reuses the cache;
# - clang, whose precompiled headers load in a fraction of the time GCC's take,
#   and lld, which links the test programs many times faster than ld;
# - Ninja, which schedules the whole build at once and checks it quickly.
# The compiler and the generator are chosen when the folder is first
# configured; a folder configured before keeps its own.
toolchain=()
if command -v ccache >/dev/null; then
  toolchain+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  if command -v clang++ >/dev/null; then
    toolchain+=(-DCMAKE_CXX_COMPILER=clang++)
  fi
  if command -v ninja >/dev/null; then
    toolchain+=(-G Ninja)
  fi
fi
link_flags=""
if command -v ld.lld >/dev/null; then
  link_flags="-fuse-ld=lld"
fi

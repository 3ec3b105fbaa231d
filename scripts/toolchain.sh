# Sourced by the build scripts with the build folder's name in build_dir: sets
# `toolchain` to the CMake options and `link_flags` to the link options that
# make the build fast where the tools are installed (scripts/install-deps
# installs them):
# - ccache, through scripts/ccache-launch, with paths taken relative to the
#   checkout, so that another clone of the project reuses the cache, and with
#   the sloppiness that lets it cache the files compiled with a precompiled
#   header (set here for the project's builds only, not in the user's ccache
#   configuration); clang leaves the header's time stamp out;
# - clang, whose precompiled headers load in a fraction of the time GCC's take,
#   and lld, which links the test programs many times faster than ld;
# - Ninja, which schedules the whole build at once and checks it quickly.
# The compiler and the generator are chosen when the folder is first
# configured; a folder configured before keeps its own.
toolchain=()
if command -v ccache >/dev/null; then
  toolchain+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/ccache-launch")
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  if command -v clang++ >/dev/null; then
    toolchain+=(-DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=-Xclang -fno-pch-timestamp")
  fi
  if command -v ninja >/dev/null; then
    toolchain+=(-G Ninja)
  fi
fi
link_flags=""
if command -v ld.lld >/dev/null; then
  link_flags="-fuse-ld=lld"
fi

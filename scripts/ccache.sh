# Sourced by the build scripts: when ccache is installed, sets `launcher` to
# the CMake option that compiles through it, and lets it cache files built
# with precompiled headers (which needs these two relaxations). Paths are
# hashed relative to the checkout, so another clone reuses the cache.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

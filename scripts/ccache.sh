# Sourced by the build scripts: when ccache is installed, sets `launcher` to
# the CMake option that compiles through it. Paths are hashed relative to the
# checkout, so another clone of the project reuses the cache.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

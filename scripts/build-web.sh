#!/usr/bin/env bash
# build-web.sh -- the browser build, everything inside one folder
# (build-web/ unless WEB_BUILD says otherwise). Called by `make web`.
#
#   src/      the Debian sources of SDL2 and libxmp (apt-get source)
#   sdl2/     SDL2 for WebAssembly (emcmake cmake), audio only
#   xmp/      libxmp for WebAssembly (emconfigure, emmake)
#   prefix/   both installed: headers, static libraries, pkg-config files
#   demo/     the demo's own build (emcmake cmake, web/web.cmake), with WebAssembly SIMD
#   demo-nosimd/  the same without it
#   data/     the data files, made by the native build's forge
#   index.html, page.js, icon.png, t_nebula.js, t_nebula.wasm (and -nosimd): the page
#   (and t_nebula-bench.js, .wasm, and -nosimd, for its ?bench)
#
# `make web-dist` then takes what a host needs from here (web/dist.py).
#
# Each step is skipped when its result is already there; `make web-clean`
# removes the folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mkdir -p "${WEB_BUILD:-$ROOT/build-web}" && cd "${WEB_BUILD:-$ROOT/build-web}" && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
PREFIX=$OUT/prefix

say() { echo "build-web: $*"; }

# Emscripten's JavaScript tools use Debian's node modules (node-acorn), which
# a Node.js from elsewhere would not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- sources ------------------------------------------------------------------

# The extracted source folder of a Debian source package, fetched if needed.
source_dir() {
  local package=$1 dir
  dir=$(find "$OUT/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  if [ -z "$dir" ]; then
    say "fetching the Debian source of $package" >&2
    (cd "$OUT/src" && apt-get source -qq "$package" >&2)
    dir=$(find "$OUT/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  fi
  [ -n "$dir" ] || { echo "build-web: apt-get source $package left no source folder" >&2; exit 1; }
  echo "$dir"
}

mkdir -p "$OUT/src"
SDL_SRC=$(source_dir libsdl2)
XMP_SRC=$(source_dir libxmp)

# ---- SDL2 and libxmp -----------------------------------------------------

# SDL2: only the audio output, with the events and timers it rests on, is
# used; the page draws the picture and takes the keys and the mouse itself.
# Its configure step checks the C library a function at a time, each check
# a full Emscripten link, and takes minutes on one core: web/sdl2_checks.cmake
# has the answers for Debian 12's Emscripten, and libxmp is built meanwhile.
build_sdl2() {
  say "building SDL2 from $(basename "$SDL_SRC")"
  # The answers of Debian 12's Emscripten to those checks, where it is that one.
  local checks=() version
  version=$(emcc --version | sed -n 1p)
  if [[ "$version" == *" 3.1.6 "* && "$SDL_SRC" == *-2.26.5* ]]; then
    checks=(-C "$ROOT/web/sdl2_checks.cmake")
  fi
  emcmake cmake "${checks[@]}" -S "$SDL_SRC" -B "$OUT/sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_THREADS=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF >"$OUT/sdl2-configure.log" 2>&1 ||
    { tail -n 30 "$OUT/sdl2-configure.log" >&2; return 1; }
  cmake --build "$OUT/sdl2" -j "$JOBS" >"$OUT/sdl2-build.log" 2>&1 || { tail -n 30 "$OUT/sdl2-build.log" >&2; return 1; }
  cmake --install "$OUT/sdl2" >"$OUT/sdl2-install.log"
}

# libxmp: autotools, in a copy of the source folder (which it writes into).
build_xmp() {
  say "building libxmp from $(basename "$XMP_SRC")"
  rm -rf "$OUT/xmp"
  cp -r "$XMP_SRC" "$OUT/xmp"
  cd "$OUT/xmp"
  emconfigure ./configure --host=wasm32 --disable-shared --enable-static --prefix="$PREFIX" >"$OUT/xmp-configure.log" 2>&1 ||
    { tail -n 30 "$OUT/xmp-configure.log" >&2; return 1; }
  emmake make -j "$JOBS" >"$OUT/xmp-build.log" 2>&1 || { tail -n 30 "$OUT/xmp-build.log" >&2; return 1; }
  make install >"$OUT/xmp-install.log"
}

pids=()
if [ ! -f "$PREFIX/lib/libSDL2.a" ]; then build_sdl2 & pids+=($!); fi
if [ ! -f "$PREFIX/lib/libxmp.a" ]; then (build_xmp) & pids+=($!); fi
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || { echo "build-web: building the libraries failed (logs in $OUT)" >&2; exit 1; }

# ---- the data, by the native build's forge ------------------------------------

NATIVE=${NATIVE_BUILD:-$ROOT/build}
say "forging the data in $NATIVE"
cmake -S "$ROOT" -B "$NATIVE" -DCMAKE_BUILD_TYPE=Release >"$OUT/native-configure.log" 2>&1 ||
  { tail -n 30 "$OUT/native-configure.log" >&2; exit 1; }
cmake --build "$NATIVE" -j "$JOBS" --target nebula_data nebula_icons >"$OUT/native-data.log" 2>&1 ||
  { tail -n 30 "$OUT/native-data.log" >&2; exit 1; }
mkdir -p "$OUT/data"
cp "$NATIVE"/data/* "$OUT/data/"
cp "$NATIVE/icons/64x64/apps/t_nebula.png" "$OUT/icon.png"

# ---- the demo -------------------------------------------------------------------

# Twice: with WebAssembly SIMD in demo/, the plain routines in demo-nosimd/
# for a browser without it (web/web.cmake).
for simd in ON OFF; do
  dir=$OUT/demo$([ "$simd" = ON ] || echo -nosimd)
  say "building the demo for WebAssembly ($([ "$simd" = ON ] && echo with || echo without) SIMD)"
  emcmake cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DNEBULA_WEB_SIMD=$simd \
    -DNEBULA_WEB_PREFIX="$PREFIX" -DNEBULA_WEB_SITE="$OUT" >"$dir-configure.log" 2>&1 ||
    { tail -n 30 "$dir-configure.log" >&2; exit 1; }
  cmake --build "$dir" -j "$JOBS" >"$dir-build.log" 2>&1 ||
    { grep -E -A3 "error" "$dir-build.log" | head -n 40 >&2; echo "build-web: building the demo failed (log: $dir-build.log)" >&2; exit 1; }
done
say "done: serve $OUT, e.g. python3 -m http.server -d $OUT 8000, and open http://localhost:8000/"

#!/usr/bin/env bash
# setup.sh -- installs the Debian packages that t_nebula needs for one
# purpose, if any are missing.
#
#   bash scripts/setup.sh run        what building and running need (`make run`)
#   bash scripts/setup.sh test       that, and what the tests need (`make test`, CI);
#                                    the default
#   bash scripts/setup.sh sanitize   that, and the clang sanitizer build's compiler
#   bash scripts/setup.sh deb        building, checking and test-installing the Debian
#                                    package (`make deb`, `make deb-test`)
#   bash scripts/setup.sh all        every list below
#
# Each purpose has its own list; a new package goes into the list of the
# purpose that needs it, and each mode takes the lists it names in MODES.
set -euo pipefail

# Building and running: compiler, CMake, SDL2, libxmp, libpng, the
# PulseAudio client library (asked for the sound output's latency).
RUN_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libxmp-dev libpng-dev libpulse-dev
)
# Recording (--record): libav at build time, so part of every build.
RECORD_PACKAGES=(
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
)
# The tests and benchmarks: GoogleTest, Google Benchmark, a virtual X server
# and its tools for the window tests, ImageMagick and openmpt123 to check
# pictures and the module with programs of their own, the validators of the
# desktop entry and the AppStream record, and a PulseAudio server with a
# null sink for the tests of picture and sound together (the native one and
# the browser test's).
TEST_PACKAGES=(
  libgtest-dev googletest libbenchmark-dev
  xvfb xdotool x11-utils imagemagick openmpt123
  desktop-file-utils appstream pulseaudio pulseaudio-utils
)
# The Debian package: its build (debhelper, dpkg-buildpackage from
# dpkg-dev, devscripts), its checks (lintian, the desktop validators) and
# the fresh Debian root that `make deb-test` installs it into (mmdebstrap).
DEB_PACKAGES=(
  debhelper dpkg-dev devscripts lintian desktop-file-utils appstream mmdebstrap
)
# The sanitizer build of the tests (clang with its runtime libraries).
SANITIZE_PACKAGES=(
  clang libclang-rt-14-dev
)

mode=${1:-test}
case "$mode" in
  run)      lists=(RUN_PACKAGES RECORD_PACKAGES) ;;
  test)     lists=(RUN_PACKAGES RECORD_PACKAGES TEST_PACKAGES) ;;
  sanitize) lists=(RUN_PACKAGES RECORD_PACKAGES TEST_PACKAGES SANITIZE_PACKAGES) ;;
  deb)      lists=(RUN_PACKAGES RECORD_PACKAGES DEB_PACKAGES) ;;
  all)      lists=(RUN_PACKAGES RECORD_PACKAGES TEST_PACKAGES SANITIZE_PACKAGES DEB_PACKAGES) ;;
  -h|--help)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  *)
    echo "setup: unknown purpose '$mode'; use run, test, sanitize, deb or all" >&2
    exit 64 ;;
esac

PACKAGES=()
for list in "${lists[@]}"; do
  declare -n names="$list"
  PACKAGES+=("${names[@]}")
  unset -n names
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup ($mode): installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: these packages are missing and I can't install them (not root and no sudo):" >&2
  echo "setup:   ${missing[*]}" >&2
  echo "setup: install them with your package manager, e.g. 'apt-get install ${missing[*]}' as root." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -qq; then
  echo "setup: apt-get update failed; check the network or your apt sources." >&2
  exit 1
fi
if ! "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "setup: done."

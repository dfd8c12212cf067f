#!/usr/bin/env bash
# setup.sh -- installs the Debian packages that building, running and testing
# t_nebula need, if any are missing. Called by `make run`, `make test` and CI.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libxmp-dev libpng-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev ffmpeg
  libgtest-dev googletest libbenchmark-dev
  xvfb xdotool x11-utils imagemagick openmpt123
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing missing packages: ${missing[*]}"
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

#!/usr/bin/env bash
# deb-test.sh -- installs the built package into a Debian 12 root that has
# never seen the project and tries it as a new user would (`make deb-test`):
#   DEB_BUILD_DIR=build-deb bash scripts/deb-test.sh
# mmdebstrap makes a minimal bookworm root in a temporary folder (root, or
# through sudo); inside it scripts/deb-test-inside.sh installs
# DEB_BUILD_DIR/t-nebula_*.deb with apt from the Debian archive alone, plays,
# records, reads the manual page, validates the desktop entry, looks for
# the icons, then removes and purges the package and checks that nothing
# of it is left but the user's ~/.config/t_nebula. The root is deleted at
# the end. DEB_TEST_MIRROR names another Debian mirror (default
# http://deb.debian.org/debian, with its security archive).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${DEB_BUILD_DIR:-build-deb}
mirror=${DEB_TEST_MIRROR:-http://deb.debian.org/debian}
security=${DEB_TEST_SECURITY:-http://deb.debian.org/debian-security}

debs=("$out"/t-nebula_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "deb-test: no $out/t-nebula_*.deb; run make deb first" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "deb-test: mmdebstrap needs root for the chroot (not root, and no sudo)" >&2
  exit 1
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/t_nebula-deb-test.XXXXXX")
trap '"${SUDO[@]}" rm -rf "$root"' EXIT
rmdir "$root"   # mmdebstrap makes it itself

start=$(date +%s)
echo "deb-test: a minimal Debian 12 in $root, then the package in it (well under a minute on a fast link to the mirror)"
"${SUDO[@]}" mmdebstrap --mode=root --variant=minbase --format=directory --quiet \
  --customize-hook="copy-in ${debs[0]} scripts/deb-test-inside.sh /tmp" \
  --customize-hook='chroot "$1" bash /tmp/deb-test-inside.sh /tmp/'"$(basename "${debs[0]}")" \
  bookworm "$root" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" "deb $security bookworm-security main"
echo "deb-test: passed in $(( $(date +%s) - start )) s"

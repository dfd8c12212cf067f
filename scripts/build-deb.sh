#!/usr/bin/env bash
# build-deb.sh -- builds the Debian package into one folder (`make deb`):
#   DEB_BUILD_DIR=build-deb bash scripts/build-deb.sh
# A copy of the checkout's files (those git tracks, and new ones it does not
# ignore: no build folders) goes to DEB_BUILD_DIR/t-nebula-VERSION, where
# `dpkg-buildpackage -us -uc -b` builds it; the .deb, .buildinfo and
# .changes land in DEB_BUILD_DIR, and lintian checks them (no error, no
# warning). DEB_BUILD_OPTIONS is passed on (nocheck, parallel=N).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${DEB_BUILD_DIR:-build-deb}
version=$(sed -n '1s/^t-nebula (\([^)]*\)).*/\1/p' debian/changelog)
src="$out/t-nebula-$version"

rm -rf "$out"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | xargs -0 cp --parents -t "$src"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -C "$src" -xf -
fi

start=$(date +%s)
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
(cd "$src" && dpkg-buildpackage -us -uc -b) > "$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$src"
echo "build-deb: built in $(( $(date +%s) - start )) s:"
ls -1 "$out"/*.deb "$out"/*.changes | sed 's/^/  /'
lintian --fail-on error,warning --info "$out"/*.changes
echo "build-deb: lintian finds no error and no warning"

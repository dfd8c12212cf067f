#!/usr/bin/env bash
# setup-web.sh -- installs what the browser build needs beyond the native
# one, if it is missing: Emscripten, Node.js and npm (the browser test drives
# Chromium and Firefox ESR with puppeteer-core), both browsers, and dpkg-dev for
# `apt-get source`, which fetches the Debian sources of SDL2 and libxmp that
# the browser build compiles to WebAssembly. Called by `make web`.
#
# `apt-get source` needs a deb-src entry for the archive the packages come
# from; when there is none, this adds one, for the same Debian archive
# entries as the configured deb ones, in a file of its own under
# /etc/apt/sources.list.d.
set -euo pipefail

PACKAGES=(emscripten chromium firefox-esr dpkg-dev python3)
# Node.js may come from elsewhere (with its own npm); only ask for the
# Debian packages when the commands are missing.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

SRC_LIST_BASE=/etc/apt/sources.list.d/t_nebula-deb-src

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=(false)
fi
export DEBIAN_FRONTEND=noninteractive

need_root() {
  if [ "${SUDO[0]-}" = false ]; then
    echo "setup-web: $1, and I can't do it (not root and no sudo)." >&2
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "these packages are missing: ${missing[*]}"
  echo "setup-web: installing missing packages: ${missing[*]}"
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sources of both libraries must be known to apt.
sources_known() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$' &&
    apt-cache showsrc libxmp 2>/dev/null | grep -q '^Package: libxmp$'
}

if ! sources_known; then
  need_root "apt knows no Debian sources (deb-src) for libsdl2 and libxmp"
  # Every configured Debian archive entry: "file:N", stanza N of a .sources
  # file or line N of a one-line list.
  mapfile -t entries < <(apt-get indextargets --format '$(SOURCESENTRY)' 'Identifier: Packages' 'Origin: Debian' | sort -u)
  if [ ${#entries[@]} -eq 0 ]; then
    echo "setup-web: no Debian archive among the apt sources; add a deb-src entry for it by hand." >&2
    exit 1
  fi
  deb822="" oneline=""
  for entry in "${entries[@]}"; do
    file=${entry%:*} line=${entry##*:}
    case "$file" in
      *.sources)
        # apt numbers the stanzas of a .sources file: take stanza n as deb-src.
        deb822+=$(awk -v n="$line" 'BEGIN { RS = "" } /(^|\n)Types:/ && ++k == n { print }' "$file" |
          sed -E 's/^Types:.*/Types: deb-src/')$'\n\n' ;;
      *)
        oneline+=$(sed -n "${line}p" "$file" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /')$'\n' ;;
    esac
  done
  if [ -n "$deb822" ]; then
    printf '# Added by t_nebula scripts/setup-web.sh: apt-get source for the browser build.\n%s' "$deb822" |
      "${SUDO[@]}" tee "$SRC_LIST_BASE.sources" >/dev/null
    echo "setup-web: added deb-src entries (for apt-get source) in $SRC_LIST_BASE.sources"
  fi
  if [ -n "$oneline" ]; then
    printf '# Added by t_nebula scripts/setup-web.sh: apt-get source for the browser build.\n%s' "$oneline" |
      "${SUDO[@]}" tee "$SRC_LIST_BASE.list" >/dev/null
    echo "setup-web: added deb-src entries (for apt-get source) in $SRC_LIST_BASE.list"
  fi
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  if ! sources_known; then
    echo "setup-web: apt still knows no sources for libsdl2 and libxmp after adding deb-src entries." >&2
    exit 1
  fi
fi

#!/usr/bin/env bash
# deb-test-inside.sh -- the part of `make deb-test` that runs inside the
# fresh Debian root, as root there:
#   bash deb-test-inside.sh /tmp/t-nebula_VERSION_ARCH.deb
# Each step says what it checks; the first that fails stops the test.
set -euo pipefail
deb=$1
export DEBIAN_FRONTEND=noninteractive
step() { echo "deb-test: $*"; }
fail() { echo "deb-test: FAILED: $*" >&2; exit 1; }

# What the checks read with, which a minimal root lacks: man, the desktop
# entry's validator.
apt-get install -y -qq --no-install-recommends man-db desktop-file-utils > /tmp/tools.log 2>&1 ||
  { cat /tmp/tools.log; fail "the checking tools do not install"; }
useradd --create-home --shell /bin/bash viewer

# Every file outside the package manager's and the system's own records,
# to compare after the purge. The user's home is listed apart.
listing() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/cache \
    -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /home \) -prune -o -print | sort
}
listing > /tmp/before.txt
find /home/viewer | sort > /tmp/home-before.txt

step "apt install $deb, from the Debian archive alone"
apt-get install -y -q "$deb" > /tmp/install.log 2>&1 || { cat /tmp/install.log; fail "apt cannot install the package"; }
grep -E '^Get:' /tmp/install.log | grep -v -F " $deb " | grep -v -E ' bookworm(-updates|-security)?/main ' &&
  fail "a package came from elsewhere than Debian bookworm main"
step "$(grep -c '^Get:.* bookworm' /tmp/install.log || true) packages fetched, all from Debian bookworm main"

# As a normal user, in a folder of the user's own, with a login's PATH.
as_viewer() { runuser -l viewer -c "mkdir -p ~/anywhere && cd ~/anywhere && $1"; }

step "t_nebula-setup --defaults && t_nebula --headless --key-at 300"
as_viewer 't_nebula-setup --defaults && t_nebula --headless --key-at 300' > /tmp/play.txt 2>&1 ||
  { cat /tmp/play.txt; fail "the demo does not play to its end"; }
grep -q 'A Zandoviqueltarbrims Release' /tmp/play.txt || { cat /tmp/play.txt; fail "no credits"; }

step "t_nebula --record x.mp4 --scene 7 (the recorder plugin from /usr/lib/t_nebula)"
as_viewer 't_nebula --record x.mp4 --scene 7' > /tmp/record.txt 2>&1 ||
  { cat /tmp/record.txt; fail "the recording fails"; }
grep -q 'recorded x.mp4' /tmp/record.txt || { cat /tmp/record.txt; fail "no recording summary"; }
head -c 12 /home/viewer/anywhere/x.mp4 | grep -q ftyp || fail "x.mp4 is not an MP4 file"
tail -n 1 /tmp/record.txt

step "man t_nebula"
as_viewer 'MANPAGER=cat MANWIDTH=80 man t_nebula' > /tmp/man.txt 2>&1 || { cat /tmp/man.txt; fail "man t_nebula"; }
for section in NAME SYNOPSIS ENVIRONMENT EXAMPLES; do
  grep -q "^$section" /tmp/man.txt || fail "man t_nebula shows no $section section"
done
for page in t_nebula-setup t_nebula-forge; do
  as_viewer "MANPAGER=cat man $page" > /dev/null 2>&1 || fail "man $page"
done

step "desktop-file-validate, and the entry's icon in every size"
desktop-file-validate /usr/share/applications/t_nebula.desktop > /tmp/desktop.txt 2>&1 || true
[ ! -s /tmp/desktop.txt ] || { cat /tmp/desktop.txt; fail "desktop-file-validate complains"; }
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/t_nebula.desktop)
for size in 16 24 32 48 64 128 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}x${size} icon $icon.png"
done
[ -s "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p;T;q' /usr/share/applications/t_nebula.desktop)
as_viewer "command -v $exec" > /dev/null || fail "the entry's Exec=$exec is not on a user's PATH"

step "apt remove, then purge: nothing left but ~/.config/t_nebula"
apt-get remove -y -q t-nebula > /tmp/remove.log 2>&1 || { cat /tmp/remove.log; fail "apt remove"; }
dpkg-query -L t-nebula > /dev/null 2>&1 && fail "apt remove left the package's files listed"
# With no configuration files of its own the package is gone from dpkg's
# records after the remove already; a purge is only needed (and only
# possible) where something was left.
if dpkg-query -W t-nebula > /dev/null 2>&1; then
  apt-get purge -y -q t-nebula > /tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "apt purge"; }
else
  step "apt remove left nothing to purge"
fi
# The libraries it pulled in go too (those the others only recommend as
# well), so that the whole root can be compared with its state before.
apt-get autoremove --purge -y -q -o APT::AutoRemove::RecommendsImportant=false \
  -o APT::AutoRemove::SuggestsImportant=false > /tmp/autoremove.log 2>&1 ||
  { cat /tmp/autoremove.log; fail "apt autoremove"; }
listing > /tmp/after.txt
if ! diff /tmp/before.txt /tmp/after.txt > /tmp/left.txt; then
  cat /tmp/left.txt
  fail "files differ after the purge"
fi
rm -f /home/viewer/anywhere/x.mp4
find /home/viewer | sort > /tmp/home-after.txt
diff /tmp/home-before.txt /tmp/home-after.txt | sed -n 's/^> //p' > /tmp/home-left.txt || true
# New in the home: the folder the runs were in, ~/.config, and the user's
# own ~/.config/t_nebula with the MIDAS.CFG that setup wrote (and whatever
# else of the user's setup went there); nothing else.
grep -qx /home/viewer/.config/t_nebula/MIDAS.CFG /tmp/home-left.txt || fail "no ~/.config/t_nebula/MIDAS.CFG"
if grep -v -x -E '/home/viewer/(anywhere|\.config|\.config/t_nebula(/.*)?)' /tmp/home-left.txt; then
  fail "the user's folder holds more than ~/.config/t_nebula"
fi
step "all done"

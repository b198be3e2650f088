#!/usr/bin/env bash
# The Debian packages as a player or a host gets them: made by CPack from this build into the
# given folder (the install test uses them after), each with the files it must hold and nothing
# of the other, dependencies found from the programs plus the run-time ones, no error from
# lintian, a valid AppStream listing and menu entry, and a master-server unit that is installed
# but not enabled.
#   tests/e2e/debian-packages.sh <build folder> <cpack> <source folder> <output folder>
set -euo pipefail
build=$1 cpack=$2 source=$3 out=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack"; }
game=$out/zorvan_8_amd64.deb
master=$out/zorvan-master_8_amd64.deb
for deb in "$game" "$master"; do [ -f "$deb" ] || fail "no $deb"; done

# Contents: "path" or "path -> link target" per line, without the leading dot.
contents() { dpkg-deb -c "$1" | sed -E 's/^([^ ]+ +){5}\.//'; }
contents "$game" >"$out/game.list"
contents "$master" >"$out/master.list"
has() { grep -qxF -- "$2" "$out/$1.list" || fail "$1 package lacks $2"; }
for f in /usr/lib/zorvan/Zorvan /usr/lib/zorvan/Dirvela /usr/lib/zorvan/Bot \
         "/usr/lib/zorvan/#res -> ../../share/zorvan/#res" "/usr/games/zorvan -> ../lib/zorvan/Zorvan" \
         /usr/share/applications/zorvan.desktop /usr/share/icons/hicolor/256x256/apps/zorvan.png \
         /usr/share/metainfo/io.github.zorvan.Zorvan.metainfo.xml /usr/share/man/man6/zorvan.6.gz \
         /usr/share/doc/zorvan/copyright /usr/share/doc/zorvan/changelog.gz; do
  has game "$f"
done
for f in "$source"/assets/res/*; do has game "/usr/share/zorvan/#res/$(basename "$f")"; done
for f in "$source"/translations/*.ts; do has game "/usr/share/zorvan/#res/translations/$(basename "$f" .ts).qm"; done
for f in /usr/sbin/zorvan-master /lib/systemd/system/zorvan-master.service \
         /usr/share/man/man8/zorvan-master.8.gz /usr/share/doc/zorvan-master/copyright; do
  has master "$f"
done
# The package manager updates the game: no Updater. Each program in one package only.
! grep -q 'Updater' "$out/game.list" "$out/master.list" || fail "a package holds the Updater"
! grep -q 'zorvan-master$' "$out/game.list" || fail "the game package holds the master server"
! grep -qE '/(Zorvan|Bot|Dirvela)$' "$out/master.list" || fail "the master package holds a game program"
# Installed, not enabled: no link under /etc and no script that would enable or start it.
! grep -q '^/etc/' "$out/master.list" || fail "the master package writes to /etc"
! dpkg-deb --ctrl-tarfile "$master" | tar -t | grep -qE 'inst$' ||
  fail "the master package runs a maintainer script"

# Dependencies: the libraries the programs link, found by dpkg-shlibdeps, and what they load.
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//'; }
depends "$game" >"$out/game.depends"
depends "$master" >"$out/master.depends"
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6multimedia6 \
         qt6-qpa-plugins gstreamer1.0-plugins-good gstreamer1.0-libav fonts-liberation2 fonts-play; do
  grep -qxF "$p" "$out/game.depends" || fail "the game does not depend on $p"
done
for p in libc6 libqt6core6 libqt6network6; do
  grep -qxF "$p" "$out/master.depends" || fail "the master server does not depend on $p"
done
for p in libqt6gui6 libqt6widgets6 libqt6multimedia6 qt6-qpa-plugins; do
  ! grep -qxF "$p" "$out/master.depends" || fail "the master server depends on $p"
done
echo "zorvan Depends: $(dpkg-deb -f "$game" Depends)"
echo "zorvan-master Depends: $(dpkg-deb -f "$master" Depends)"

# Debian's own checks: no lintian error (warnings are listed).
lintian --fail-on error --tag-display-limit 0 "$game" "$master" >"$out/lintian.log" 2>&1 ||
  { cat "$out/lintian.log"; fail "lintian"; }
cat "$out/lintian.log"

# The menu entry and the store listing, as installed.
mkdir "$out/game-root" "$out/master-root"
dpkg-deb -x "$game" "$out/game-root"
dpkg-deb -x "$master" "$out/master-root"
desktop-file-validate "$out/game-root/usr/share/applications/zorvan.desktop" || fail "the menu entry"
grep -qx 'Exec=zorvan' "$out/game-root/usr/share/applications/zorvan.desktop" || fail "the entry's command"
appstreamcli validate --no-net "$out/game-root/usr/share/metainfo/io.github.zorvan.Zorvan.metainfo.xml" ||
  fail "the AppStream listing"
grep -qx 'ExecStart=/usr/sbin/zorvan-master --port 524 --discovery-port 525 --relay-port 526' \
  "$out/master-root/lib/systemd/system/zorvan-master.service" || fail "the unit's command"
ls -l "$game" "$master" | awk '{print $5, $NF}'

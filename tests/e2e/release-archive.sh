#!/usr/bin/env bash
# The release archive as a player gets it: made by CPack from this build, unpacked into a
# temporary folder; every file of the program folder is there, the desktop entry is valid and
# installs for a user, and the unpacked game starts and listens on the offscreen platform.
#   tests/e2e/release-archive.sh <build folder> <cpack> <source folder>
set -euo pipefail
build=$1 cpack=$2 source=$3
work=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  # The game starts its side programs from its folder; end those of this test's copy only.
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in "$work"/*) kill "$(basename "$(dirname "$exe")")" 2>/dev/null || true ;; esac
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The archive is what the package target makes; CPack writes into a folder of our own here, so
# the build folder is left as it is.
"$cpack" --config "$build/CPackConfig.cmake" -G TGZ -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
archive=$work/package/zorvan-8-linux-x86_64.tar.gz
[ -f "$archive" ] || fail "no $archive"
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
folder=$work/unpacked/Zorvan
[ -d "$folder" ] || fail "the archive holds no Zorvan folder"
[ "$(ls -A "$work/unpacked")" = Zorvan ] || fail "the archive holds more than the Zorvan folder"

# Every file the install step lays out, and nothing else.
cmake --install "$build" --prefix "$work/installed" >/dev/null
diff <(cd "$work/installed" && find . | sort) <(cd "$folder" && find . | sort) ||
  fail "the archive's program folder differs from the installed one"
for f in Zorvan zorvan.desktop zorvan.png LEEME.txt install-desktop-entry.sh; do
  [ -s "$folder/$f" ] || fail "missing $f"
done
for f in "$source"/assets/res/*; do
  cmp -s "$f" "$folder/#res/$(basename "$f")" || fail "#res/$(basename "$f") missing or changed"
done
for f in "$source"/translations/*.ts; do
  [ -s "$folder/#res/translations/$(basename "$f" .ts).qm" ] || fail "the translation of $(basename "$f") is missing"
done
for f in Zorvan Bot Updater Dirvela install-desktop-entry.sh; do
  [ ! -e "$folder/$f" ] || [ -x "$folder/$f" ] || fail "$f is not executable"
done

# The shipped game holds no test hook (they are zorvan-test-game's only).
if strings "$folder/Zorvan" | grep -E 'ZORVAN_TEST_|TestHooks'; then fail "the archive's Zorvan holds test hooks"; fi

# The desktop entry, as shipped and as installed for a user.
desktop-file-validate "$folder/zorvan.desktop" || fail "zorvan.desktop"
XDG_DATA_HOME=$work/data "$folder/install-desktop-entry.sh" >/dev/null
entry=$work/data/applications/zorvan.desktop
desktop-file-validate "$entry" || fail "the installed entry"
grep -qx "Exec=\"$folder/Zorvan\"" "$entry" || fail "the entry does not start $folder/Zorvan"
cmp -s "$folder/zorvan.png" "$work/data/icons/hicolor/256x256/apps/zorvan.png" || fail "icon not installed"
XDG_DATA_HOME=$work/data "$folder/install-desktop-entry.sh" --remove >/dev/null
[ ! -e "$entry" ] || fail "the entry was not removed"

# The unpacked game starts and listens, on a loopback address and a port of its own.
address=127.0.0.$(( 2 + $$ % 200 ))
listening() { (exec 3<>"/dev/tcp/$address/$1") 2>/dev/null; }
port=$(( 20000 + $$ % 20000 ))
while listening "$port"; do port=$(( port + 1 )); done
cat >"$work/screen.json" <<'JSON'
{"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}
JSON
(cd "$folder" && exec env QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" \
   ZORVAN_BIND_ADDRESS="$address" ZORVAN_PEER_PORT="$port" ZORVAN_MASTER_HOST=127.0.0.1 \
   ./Zorvan >"$work/game.log" 2>&1) &
game_pid=$!
for _ in $(seq 150); do
  if listening "$port"; then
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
    echo "the unpacked game listens on $address:$port"
    exit 0
  fi
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended before it listened"; }
  sleep 0.1
done
cat "$work/game.log"
fail "the game did not listen within 15 seconds"

#!/usr/bin/env bash
# The game's package installed into a root of its own and started there under Xvfb by an
# ordinary user, who cannot write into the program folder: the nick he types is written into
# his data folder (~/.local/share/Zorvan), nothing into the program folder, and no Updater runs.
# Run as root (as CI does), the game runs as "nobody" with a home of its own; otherwise as the
# user running the test.
#   tests/e2e/debian-install.sh <folder holding zorvan_8_amd64.deb>
set -euo pipefail
debs=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  # The game and its side programs of this root only.
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in "$work"/*) kill "$(basename "$(dirname "$exe")")" 2>/dev/null || true ;; esac
  done
  rm -rf "$work"
}
trap cleanup EXIT

root=$work/root
dpkg-deb -x "$debs/zorvan_8_amd64.deb" "$root"
home=$work/home
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$home" "$work/run"
  as_player=(runuser -u nobody --)
fi
"${as_player[@]}" test -w "$root/usr/lib/zorvan" && fail "the player may write into the program folder"

address=127.0.0.$(( 2 + $$ % 200 ))
port=$(( 20000 + $$ % 20000 ))
cat >"$work/play.sh" <<SCRIPT
#!/usr/bin/env bash
# Inside the X server (a real one: the test command runs on the offscreen platform): start the
# game by the menu entry's command, type a nick, wait for the file.
set -u
unset XDG_DATA_HOME XDG_CONFIG_HOME
export HOME="$home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
export ZORVAN_BIND_ADDRESS=$address ZORVAN_PEER_PORT=$port ZORVAN_MASTER_HOST=127.0.0.1
export ZORVAN_MASTER_PORT=1 ZORVAN_DISCOVERY_PORT=1
"$root/usr/games/zorvan" >"$home/game.log" 2>&1 &
window=\$(timeout 20 xdotool search --sync --onlyvisible --name '^Zorvan\$' | head -n1)
[ -n "\$window" ] || { echo "no window"; exit 1; }
sleep 1
# The nick box (440, 444, 180 x 20 in the lobby).
xdotool mousemove --window "\$window" 530 454 click 1
xdotool type --delay 50 Rulo
for _ in \$(seq 100); do
  [ "\$(tr -d '\r\n' <"$home/.local/share/Zorvan/nick.dat" 2>/dev/null)" = Rulo ] && exit 0
  sleep 0.1
done
echo "no nick written"; ls -la "$home/.local/share/Zorvan" 2>&1; exit 1
SCRIPT
chmod 755 "$work/play.sh"
"${as_player[@]}" xvfb-run -a -s "-screen 0 1024x768x24" "$work/play.sh" ||
  { cat "$home/game.log"; fail "the installed game did not write the nick into the data folder"; }
echo "nick written to $home/.local/share/Zorvan/nick.dat"
[ -z "$(find "$root" -name '*.dat')" ] || fail "a file was written into the installed tree"
[ ! -e "$root/usr/lib/zorvan/Updater" ] || fail "the package holds the Updater"

#!/bin/sh
# Adds Zorvan to the current user's applications menu (XDG; no root needed): a desktop entry that
# starts the game from this folder, and its icon. Run it again after moving the folder.
#   ./install-desktop-entry.sh           add or update the entry
#   ./install-desktop-entry.sh --remove  take the entry and the icon away
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
apps=$data/applications
icons=$data/icons/hicolor/256x256/apps
entry=$apps/zorvan.desktop
icon=$icons/zorvan.png

refresh() {
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$apps" >/dev/null 2>&1 || true
  fi
}

if [ "${1:-}" = "--remove" ]; then
  rm -f "$entry" "$icon"
  refresh
  echo "Zorvan ya no está en el menú."
  exit 0
fi

case "$here" in
  *"
"*) echo "La carpeta del juego no puede tener saltos de línea en su nombre." >&2; exit 1 ;;
esac
[ -x "$here/Zorvan" ] || { echo "No está el programa Zorvan en $here." >&2; exit 1; }

# A desktop entry's string values escape the backslash; Exec also wants its argument quoted
# (with ", `, $ and \ escaped inside the quotes) and every % doubled.
string_value() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
exec_value() {
  quoted=$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/`/\\`/g' -e 's/\$/\\$/g')
  string_value "\"$quoted\"" | sed 's/%/%%/g'
}

mkdir -p "$apps" "$icons"
cp "$here/zorvan.png" "$icon"
tmp=$entry.tmp.$$
{
  grep -v -e '^Exec=' -e '^Icon=' "$here/zorvan.desktop"
  printf 'Exec=%s\n' "$(exec_value "$here/Zorvan")"
  printf 'Icon=%s\n' "$(string_value "$icon")"
  printf 'Path=%s\n' "$(string_value "$here")"
} > "$tmp"
mv "$tmp" "$entry"
refresh
echo "Zorvan está en el menú de aplicaciones ($entry)."

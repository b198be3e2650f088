#!/usr/bin/env bash
# The libraries the release archive asks the player to install (LEEME.txt and the README, the same
# list) cover every library the shipped programs load: each library ldd finds for them belongs to
# a listed package, to a package those pull in, or to the C and C++ run-time that every Debian
# system has (apt itself needs them).
#   tests/e2e/library-list.sh <build folder> <source folder>
set -euo pipefail
build=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The packages of the "apt-get install" command of a text, one a line.
listed() {
  sed -n '/apt-get install/,/[^\\]$/p' "$1" | tr ' \\' '\n\n' |
    grep -E '^[a-z0-9][a-z0-9.+-]+$' | grep -vxE 'sudo|apt-get|install' | sort -u
}
listed "$source/packaging/LEEME.txt" >"$work/leeme"
listed "$source/README.md" >"$work/readme"
[ -s "$work/leeme" ] || fail "LEEME.txt lists no packages"
diff "$work/leeme" "$work/readme" || fail "LEEME.txt and the README list other packages"

# The package of every library the shipped programs load.
cmake --install "$build" --prefix "$work/dist" >/dev/null
for program in "$work"/dist/*; do
  [ -f "$program" ] && [ -x "$program" ] && [ "$(head -c4 "$program" | tail -c3)" = ELF ] || continue
  ldd "$program" | sed -nE 's/.*=> (\/[^ ]+) .*/\1/p'
done | sort -u >"$work/libraries"
[ -s "$work/libraries" ] || fail "no program found"
owner() {
  local path=$1 real
  real=$(readlink -f "$path")
  for p in "$path" "$real" "${real#/usr}" "/usr$real"; do
    # "libqt6core6:amd64: /usr/lib/..." -> libqt6core6
    dpkg-query -S "$p" 2>/dev/null | sed -nE '1s/^([^:, ]+).*/\1/p' | grep . && return
  done
  echo "?"
}
while read -r library; do echo "$(owner "$library") $library"; done <"$work/libraries" >"$work/needed"
! grep -q '^?' "$work/needed" || { grep '^?' "$work/needed"; fail "a library belongs to no package"; }
cut -d' ' -f1 "$work/needed" | sort -u >"$work/packages"

# A loaded library is brought by the list when its package is listed, or is reached from a listed
# package through dependencies among the packages whose libraries the programs load. Paths
# through anything else (a GStreamer plugin's libraries, say) do not count: they are not what
# the programs load, and a library pulled in by chance there is still missing from the list.
{ cat "$work/leeme"; printf '%s\n' libc6 libgcc-s1 libstdc++6; } | sort -u >"$work/covered"
while :; do
  comm -12 "$work/covered" "$work/packages" | while read -r package; do
    dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "$package" | tr ',|' '\n\n' |
      sed -E 's/^ +//; s/[ :(].*//' | grep .
  done | sort -u | comm -12 - "$work/packages" | sort -u - "$work/covered" >"$work/next"
  cmp -s "$work/next" "$work/covered" && break
  mv "$work/next" "$work/covered"
done
status=0
while read -r package library; do
  grep -qxF "$package" "$work/covered" ||
    { echo "the programs load $library of $package, which the list does not bring"; status=1; }
done <"$work/needed"
[ "$status" -eq 0 ] || fail "LEEME.txt and the README miss a library"
echo "$(wc -l <"$work/packages") packages of loaded libraries, all brought by: $(tr '\n' ' ' <"$work/leeme")"

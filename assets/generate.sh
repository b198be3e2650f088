#!/usr/bin/env bash
# Regenerates everything in assets/res (every picture, the 65 wave frames, Music.mp3), the
# contact sheet docs/assets-contact-sheet.png and the desktop icon packaging/zorvan.png. Needs
# the build tools of scripts/setup.sh plus lame (apt-get install lame). Deterministic: running it
# again gives the same pictures.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build-assets-generator"

command -v lame >/dev/null || { echo "lame is missing: apt-get install -y lame"; exit 1; }

cmake -S "$top" -B "$build" -DZORVAN_BUILD_GENERATOR=ON -DZORVAN_BUILD_TESTS=OFF \
  -DZORVAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target zorvan_assets_generator -j2 >/dev/null

wav=$(mktemp --suffix=.wav)
trap 'rm -f "$wav"' EXIT
QT_QPA_PLATFORM=offscreen "$build/assets/generator/zorvan_assets_generator" \
  --out "$top/assets/res" --wav "$wav" --sheet "$top/docs/assets-contact-sheet.png" \
  --icon "$top/packaging/zorvan.png"
# Constant bit rate: every player reports the same duration; the LAME tag lets gapless players
# trim the encoder's padding.
lame --quiet --cbr -b 128 -q 2 --tt "Zorvan" --ta "Zorvan" "$wav" "$top/assets/res/Music.mp3"
echo "assets/res regenerated: $(ls "$top/assets/res" | wc -l) files, $(du -sh "$top/assets/res" | cut -f1)"

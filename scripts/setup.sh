#!/usr/bin/env bash
# Shared set-up of the two commands: installs what is missing, builds, and lays out the program
# folder dist/ (executables beside #res) with CMake's install step. Safe to run again and again.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

packages=(
  build-essential cmake pkg-config libcap2-bin
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev qt6-tools-dev qt6-l10n-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
  libsodium-dev libhiredis-dev redis-server curl
  libminiupnpc-dev libnatpmp-dev miniupnpd miniupnpd-nftables nftables
  clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool desktop-file-utils openbox
  dpkg-dev lintian appstream
  fonts-dejavu-core fonts-freefont-ttf fonts-play fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run this, then try again:"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
# The build folder is a build for tests: it also makes zorvan-test-game, the game with its test
# hooks. What is installed into dist/ and packed into the release archive is the game without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_TEST_HOOKS=ON >/dev/null
cmake --build build -j"$jobs"
cmake --install build --prefix dist >/dev/null
# The game listens on port 523, and Linux lets only privileged programs listen below 1024: with
# root rights the installed game gets that one right (nothing else), so an ordinary user can play
# on the usual port. Without root, see the README (another port, or the same command by hand).
if [ "$(id -u)" -eq 0 ] && command -v setcap >/dev/null; then
  setcap cap_net_bind_service=+ep dist/Zorvan || true
fi

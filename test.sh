#!/usr/bin/env bash
# Sets everything up and runs every test; exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
cd "$top"
# Widget tests run on Qt's offscreen platform; whole-program tests that want a real X server
# start their own Xvfb.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" --timeout 600

#!/usr/bin/env bash
# Sets everything up and starts Zorvan from its program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
cd "$top/dist"
exec ./Zorvan "$@"

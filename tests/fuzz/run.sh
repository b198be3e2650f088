#!/usr/bin/env bash
# Builds every fuzz target with clang in its own build folder and runs each on its seed corpus,
# the targets sharing the time given (default 30 seconds in all). Exits non-zero on any finding;
# the input that caused it is left in the build folder as <target>-crash-*, -leak-*, -timeout-*
# or -oom-*.
#   tests/fuzz/run.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${ZORVAN_FUZZ_BUILD:-$top/build-fuzz}
seconds=${1:-30}

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVAN_FUZZ=ON -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCHMARKS=OFF >/dev/null
# Each target and the folder of its seeds.
targets=(
  "fuzz_peer_link corpus"
  "fuzz_score corpus-score"
  "fuzz_update_list corpus-update-list"
  "fuzz_master corpus_master"
  "fuzz_lan corpus-lan"
  "fuzz_pairing corpus-pairing"
)
share=$(( seconds / ${#targets[@]} ))
(( share >= 1 )) || share=1

names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
cmake --build "$build" --target "${names[@]}" -j2 >/dev/null

# The lobby and battle windows load fonts on the offscreen platform; fontconfig's own
# allocations live as long as the process.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for entry in "${targets[@]}"; do
  target=${entry%% *}
  seeds=${entry#* }
  # The fuzzer adds what it finds to its first corpus folder: give it a copy, keep the seeds as
  # they are.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$here/$seeds"/* "$work"/
  # A piece that takes more than 5 seconds is a hang; more than 1 GiB a runaway buffer.
  # Leaks are checked once, over the whole run, when the fuzzer exits (any leak fails it), not
  # after each input: the lobby's labels show ever new characters, and the text caches that grow
  # with them would make every such input look like a leak to be checked (ten times slower).
  # To find the input that leaks, run the target on the corpus with -detect_leaks=1.
  "$build/tests/fuzz/$target" -max_total_time="$share" -timeout=5 -rss_limit_mb=1024 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$work"
  rm -rf "$work"
done

#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each on its seed corpus,
# the time (default 30 seconds) split between them. Exits non-zero on any finding; the input that
# caused it is left in the build folder as fuzz-<target>-crash-*, -leak-*, -timeout-* or -oom-*.
#   tests/fuzz/run.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${ZORVAN_FUZZ_BUILD:-$top/build-fuzz}
seconds=${1:-30}

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVAN_FUZZ=ON -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_peer_link fuzz_master -j2 >/dev/null

# Each target with its seed folder; the run's time is split evenly between them.
targets=(fuzz_peer_link:corpus fuzz_master:corpus_master)
share=$(( seconds / ${#targets[@]} ))
(( share > 0 )) || share=1

# The fuzzer adds what it finds to its first corpus folder: give it a copy, keep the seeds as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The lobby and battle windows load fonts on the offscreen platform; fontconfig's own
# allocations live as long as the process.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A piece that takes more than 5 seconds is a hang; more than 1 GiB a runaway buffer.
# Leaks are checked once, over the whole run, when the fuzzer exits (any leak fails it), not
# after each input: the lobby's labels show ever new characters, and the text caches that grow
# with them would make every such input look like a leak to be checked (ten times slower).
# To find the input that leaks, run the target on the corpus with -detect_leaks=1.
for entry in "${targets[@]}"; do
  target=${entry%%:*}
  mkdir -p "$work/$target"
  cp "$here/${entry#*:}"/* "$work/$target"/
  "$build/tests/fuzz/$target" -max_total_time="$share" -timeout=5 -rss_limit_mb=1024 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-$target-" "$work/$target"
done

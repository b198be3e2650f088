#!/usr/bin/env bash
# Runs every benchmark under bench/ and prints one table: each figure, its value and its goal.
#
#   bench/run-all.sh [--build] [--quick] [--skip=a,b] [--only=a,b] [--build-dir=DIR]
#
#   --build      build the benchmark programs first (in the build folder, two jobs)
#   --quick      leave out the slow ones (master, relay, updater, the busy-core and comparison wave
#                runs, the 1 ms polling clock): about five minutes
#   --skip/only  benchmarks by name: clock peerlink battle paint wave program arrival sound master
#                relay updater
#
# program, arrival and peerlink's game figures start the real Zorvan; on a display (an Xvfb, see
# /work/shared/tools/desktop.sh) they measure painting as a player's desktop does, and the X
# server's CPU is counted. Without DISPLAY the script starts its own Xvfb when it can. sound starts
# a PulseAudio server of its own (pulseaudio and parec must be installed; without them it measures
# the event to the play call only).
# The machine's load shows in every figure: compare figures of one run, and run again when the
# load average is high.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build"
do_build=0 quick=0 skip="" only=""
for a in "$@"; do
  case "$a" in
    --build) do_build=1 ;;
    --quick) quick=1 ;;
    --skip=*) skip=",${a#--skip=}," ;;
    --only=*) only=",${a#--only=}," ;;
    --build-dir=*) build="${a#--build-dir=}" ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "unknown option: $a" >&2; exit 2 ;;
  esac
done
want() {
  [[ -n "$only" && "$only" != *",$1,"* ]] && return 1
  [[ "$skip" == *",$1,"* ]] && return 1
  if ((quick)); then [[ "$1" == master || "$1" == relay || "$1" == updater ]] && return 1; fi
  return 0
}

if ((do_build)); then
  cmake --build "$build" -j2 --target zorvan-test-game bench_clock bench_peerlink bench_tick bench_paint bench_wave bench_program bench_arrival \
    bench_sound bench_master bench_relay bench_updater >/dev/null || { echo "the build failed" >&2; exit 1; }
fi

out=$(mktemp -d)
trap 'rm -rf "$out"; [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null' EXIT

if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
  n=$((90 + RANDOM % 9))
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X$n" ]] && break; sleep 0.1; done
  export DISPLAY=":$n"
fi

gbench() {  # name program [args...]: a Google Benchmark program, its figures as JSON
  local name=$1 prog=$2; shift 2
  if [[ ! -x "$prog" ]]; then echo "  $name: $prog is not built (use --build)" >&2; return; fi
  echo "running $name ..." >&2
  "$prog" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >"$out/$name.log" 2>&1 ||
    echo "  $name failed: see its output below" >&2
}
plain() {  # name program [args...]: a program printing its own lines
  local name=$1 prog=$2; shift 2
  if [[ ! -x "$prog" ]]; then echo "  $name: $prog is not built (use --build)" >&2; return; fi
  echo "running $name ..." >&2
  "$prog" "$@" >"$out/$name.txt" 2>&1 || echo "  $name failed" >&2
}

b="$build/bench"
if want clock; then
  if ((quick)); then gbench clock "$b/clock/bench_clock" --benchmark_filter='RealTimeDriver|BareTimer'
  else gbench clock "$b/clock/bench_clock"; fi
fi
want peerlink && gbench peerlink "$b/peerlink/bench_peerlink"
want battle && gbench battle "$b/battle/bench_tick"
want paint && gbench paint "$b/paint/bench_paint"
if want wave; then
  if ((quick)); then gbench wave "$b/wave/bench_wave" --benchmark_filter='(WaveWholeFrame|WavePrepared|FlashPrepared)/busy:0'
  else gbench wave "$b/wave/bench_wave"; fi
fi
want program && plain program "$b/program/bench_program" "$( ((quick)) && echo 5 || echo 10)"
want arrival && plain arrival "$b/arrival/bench_arrival" "$( ((quick)) && echo 150 || echo 300)"
want sound && plain sound "$b/sound/bench_sound" "$( ((quick)) && echo 20 || echo 40)"
want master && plain master "$b/master/bench_master"
want relay && plain relay "$b/relay/bench_relay"
want updater && gbench updater "$b/updater/bench_updater"

python3 - "$out" <<'EOF'
import json, os, re, sys
out = sys.argv[1]
rows = []

def load(name):
    try:
        with open(os.path.join(out, name + ".json")) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    return {b["name"]: b for b in data.get("benchmarks", [])}

def text(name):
    try:
        with open(os.path.join(out, name + ".txt")) as f:
            return f.read()
    except OSError:
        return None

def row(bench, figure, value, goal, ok, unit=""):
    v = "-" if value is None else (f"{value:.3g}" if isinstance(value, float) else str(value))
    rows.append((bench, figure, v + (" " + unit if unit and value is not None else ""), goal,
                 "" if ok is None else ("ok" if ok else "MISSED")))

def find(results, pattern):
    if not results: return None
    for name, b in results.items():
        if re.search(pattern, name) and b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
            return b
    return None

def counter(results, pattern, key):
    # A benchmark run several times counts with the median of its runs.
    if results:
        for name, b in results.items():
            if re.search(pattern, name) and b.get("aggregate_name") == "median" and key in b:
                return float(b[key])
    b = find(results, pattern)
    return None if b is None or key not in b else float(b[key])

def check(bench, figure, value, limit, unit="", goal=None):
    row(bench, figure, value, goal or f"<= {limit:g}{(' ' + unit) if unit else ''}",
        None if value is None else value <= limit, unit)

r = load("clock")
if r is not None:
    for painting in (0, 1):
        lat = counter(r, rf"RealTimeDriver/painting:{painting}", "lateness_p99_q")
        floor = counter(r, rf"BareTimer64Hz/painting:{painting}", "lateness_p99_q")
        cpu = counter(r, rf"RealTimeDriver/painting:{painting}", "cpu_pct")
        cpuFloor = counter(r, rf"BareTimer64Hz/painting:{painting}", "cpu_pct")
        what = "painting" if painting else "no painting"
        if floor is not None and lat is not None:
            check("clock", f"lateness p99, {what} (q)", lat, floor + 0.05, goal=f"<= bare timer {floor:.3g} + 0.05")
        if cpu is not None and cpuFloor is not None:
            check("clock", f"cpu, {what} (%)", cpu, cpuFloor + 0.5, goal=f"<= bare timer {cpuFloor:.3g} + 0.5")
    check("clock", "driver alone, cpu (%)", counter(r, r"RealTimeDriver/painting:0", "cpu_pct"), 1.0)
    run = counter(r, r"RealTimeDriver/painting:1", "quanta_run"); owed = counter(r, r"RealTimeDriver/painting:1", "quanta_owed")
    if run is not None and owed is not None:
        row("clock", "quanta run / owed, painting", f"{run:.0f}/{owed:.0f}", "equal (+-1)", abs(run - owed) <= 1)

r = load("peerlink")
if r is not None:
    check("peerlink", "adapter/bare median ratio", counter(r, r"PositionRoundTrip", "median_ratio"), 1.5)
    check("peerlink", "adapter p99", counter(r, r"PositionRoundTrip", "socket_p99_us"), 1560, "us")
    check("peerlink", "game/bare median ratio", counter(r, r"GameRoundTrip", "median_ratio"), 1.3)
    check("peerlink", "game/bare p99 ratio", counter(r, r"GameRoundTrip", "p99_ratio"), 2.0)
    check("peerlink", "game p99", counter(r, r"GameRoundTrip", "game_p99_us"), 1000, "us")
    # Lost round trips of every run, not their median.
    runs = [b for n, b in r.items() if re.search(r"GameRoundTrip", n) and b.get("run_type", "iteration") == "iteration"
            and "lost" in b]
    if runs:
        lost = sum(float(b["lost"]) for b in runs)
        row("peerlink", "game round trips lost", int(lost), "0", lost == 0)

r = load("battle")
if r is not None:
    check("battle", "quantum at full load p50", counter(r, r"QuantumAtFullLoad", "p50_us"), 156, "us")
    check("battle", "quantum at full load p99", counter(r, r"QuantumAtFullLoad", "p99_us"), 156, "us")

r = load("paint")
if r is not None:
    check("paint", "frame into an image p99", counter(r, r"PaintFrameImage", "p99_ms"), 3.9, "ms")
    w = counter(r, r"Window", "p99_ms")
    if w is not None: check("paint", "frame into a window p99", w, 3.9, "ms")

r = load("wave")
if r is not None:
    for busy in (0, 1):
        b = f"busy:{busy}"
        tag = "busy cores" if busy else "idle"
        for pat, what in ((r"WaveWholeFrame", "wave whole frame"), (r"WavePrepared", "wave"), (r"FlashPrepared", "flash")):
            v = counter(r, pat + "/" + b, "p99_ms")
            if v is None: continue
            check("wave", f"{what} p99, {tag}", v, 2.3, "ms")
            m = counter(r, pat + "/" + b, "missed")
            if m is not None: row("wave", f"{what} missed, {tag}", int(m), "0", m == 0)
        k = counter(r, r"WavePrepared/" + b, "kept_MB")
        if k is not None: check("wave", f"decoded frames kept, {tag}", k, 32, "MB")

t = text("program")
if t is not None:
    for line in t.splitlines():
        m = re.match(r"(.+?)\s{2,}([-\d.]+|yes|no)\s+(%|MB)?\s*goal (.+)", line)
        if not m: continue
        figure, value, unit, goal = m.group(1).strip(), m.group(2), m.group(3) or "", m.group(4).strip()
        if value in ("yes", "no"):
            row("program", figure, value, goal, value == goal)
            continue
        v = float(value)
        lim = re.match(r"<= ([\d.]+)", goal)
        row("program", figure, v, goal, (v <= float(lim.group(1))) if lim else None, unit)

t = text("arrival")
if t is not None:
    for line in t.splitlines():
        m = re.match(r"(.+?)\s{2,}([-\d.]+)\s+goal <= ([\d.]+)", line)
        if m: row("arrival", m.group(1).strip(), float(m.group(2)), "<= " + m.group(3),
                  float(m.group(2)) <= float(m.group(3)), "" if "missed" in line else "ms")

t = text("sound")
if t is not None:
    for line in t.splitlines():
        m = re.match(r"(.+?)\s{2,}([-\d.]+)\s+(ms)?\s*goal (.+)", line)
        if not m: continue
        figure, v, unit, goal = m.group(1).strip(), float(m.group(2)), m.group(3) or "", m.group(4).strip()
        lim = re.match(r"<= ([\d.]+)", goal)
        if goal == "0": row("sound", figure, int(v), goal, v == 0)
        else: row("sound", figure, v, goal, (v <= float(lim.group(1))) if lim else None, unit)

t = text("master")
if t is not None:
    m = re.search(r"([\d.]+) KiB per client", t)
    check("master", "memory per held client", float(m.group(1)) if m else None, 10, "KiB")
    m = re.search(r"announcement.*p99 ([\d.]+) ms", t)
    check("master", "announcement p99", float(m.group(1)) if m else None, 50, "ms")
    m = re.search(r"storm: (\d+) clients.*complete in ([\d.]+) s", t)
    check("master", "storm of 2000, lists complete", float(m.group(2)) if m else None, 10, "s")

t = text("relay")
if t is not None:
    m = re.search(r"([\d.]+) KiB per match", t)
    row("relay", "memory per relayed match", float(m.group(1)) if m else None, "(report)", None, "KiB")
    m = re.search(r"at the full rate \((\d+)/s\) ([\d.]+) %", t)
    row("relay", "cpu, 1000 matches at full rate", float(m.group(2)) if m else None, "(report)", None, "% core")
    m = re.search(r"us per relayed position", t) and re.search(r"([\d.]+) us per relayed position", t)
    row("relay", "cpu per relayed position", float(m.group(1)) if m else None, "(report)", None, "us")
    m = re.search(r"round trip under load:.*added ([-\d.]+) ms", t)
    check("relay", "added round trip under load, median", float(m.group(1)) if m else None, 0.2, "ms")
    m = re.search(r"quiet round trip:.*added ([-\d.]+) ms", t)
    check("relay", "added round trip, quiet, median", float(m.group(1)) if m else None, 0.2, "ms")

r = load("updater")
if r is not None:
    tr, cu = find(r, r"transfer_64MiB"), find(r, r"curl_fsync_64MiB")
    if tr and cu:
        ratio = tr["real_time"] / cu["real_time"]
        check("updater", "transfer / curl+fsync time", ratio, 1.25)
    v = find(r, r"verify_64MiB")
    if v: row("updater", "signature check of 64 MiB", float(v["real_time"]), "(report)", None, "ms")

if not rows:
    print("no figures (nothing ran?)")
    sys.exit(1)
w = [max(len(x[i]) for x in rows + [("bench", "figure", "value", "goal", "")]) for i in range(5)]
line = lambda x: "  ".join(x[i].ljust(w[i]) for i in range(5)).rstrip()
print(line(("bench", "figure", "value", "goal", "")))
print(line(tuple("-" * n for n in w)))
for x in rows: print(line(x))
missed = sum(1 for x in rows if x[4] == "MISSED")
print(f"\n{len(rows)} figures, {missed} short of their goal")
EOF
for f in "$out"/*.log; do
  [[ -e "$f" ]] || continue
  grep -qiE "error|failed" "$f" && { echo; echo "== ${f##*/}"; grep -iE "error|failed" "$f" | head -5; }
done
exit 0

#!/usr/bin/env bash
# What a running Bot costs: its CPU use (share of one core) and its memory, sampled from /proc
# over a stretch of a match. Run by hand while a match against the Bot is under way:
#   bench/bot/bot-cost.sh [seconds=30] [pid=the running Bot]
set -euo pipefail
seconds=${1:-30}
pid=${2:-$(pgrep -x Bot | head -1)}
[ -n "$pid" ] || { echo "no Bot running" >&2; exit 1; }
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s0="$s0" -v s1="$s1" -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  printf "Bot pid over %.1f s: CPU %.2f%% of one core, memory %.1f MB resident (peak %.1f MB)\n",
         s1 - s0, 100 * (b - a) / hz / (s1 - s0), rss / 1024, hwm / 1024 }'

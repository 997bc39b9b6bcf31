#!/bin/sh
# The processor time of the program in its window while a 9600-baud channel is saturated.
#
#   bench/window_cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build, 40)
#
# A virtual X server (Xvfb) shows the window; the program runs on a copy of the bundled station on
# the real clock, with the simulated TNC replaying the demonstration capture with its moments taken
# out and looped: every line follows the one before at the character rate, about 14 lines a second,
# so the channel never rests. After the start-up has settled, the program's user and system time
# (from /proc/PID/stat) is taken over SECONDS and printed as a percentage of one core; the X
# server's own time over the same span is printed beside it.
#
# Environment: LOXE_SETTLE (seconds before measuring, default 10), LOXE_PERF=1 (record a call graph
# of the program with perf during the measurement; the report goes to perf.window.txt in the current
# directory), LOXE_KEEP=1 (keep the run's directory and say where it is).
set -eu

build=${1:-build}
seconds=${2:-40}
settle=${LOXE_SETTLE:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
loxe=$(cd "$build" && pwd)/loxe
[ -x "$loxe" ] || { echo "window_cpu: no program at $loxe (build it first)" >&2; exit 2; }
command -v Xvfb > /dev/null || { echo "window_cpu: Xvfb is needed" >&2; exit 2; }

. "$source_dir/bench/cpu_common.sh"
set_up_run

# Xvfb names the display it took once it is ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
started "$xvfb_pid"
read -r number < "$work/display"
export DISPLAY=":$number"

(cd "$work" && exec "$loxe" --dir station --com1 "sim:$work/saturated.cap,loop" > loxe.log 2>&1) &
loxe_pid=$!
started "$loxe_pid"
sleep "$settle"
kill -0 "$loxe_pid" 2> /dev/null || { echo "window_cpu: the program ended early:" >&2; cat "$work/loxe.log" >&2; exit 1; }
if grep -q "running headless" "$work/loxe.log"; then
  echo "window_cpu: no window could be opened:" >&2
  cat "$work/loxe.log" >&2
  exit 1
fi

perf_name=window
measure_cpu "$seconds" "$loxe_pid" "$xvfb_pid"
echo "window_cpu: $seconds s with a saturated 9600-baud channel (about $(capture_lines_per_second "$work/saturated.cap") lines/s)"
report_cpu "program in its window" "$loxe_pid" "$seconds"
report_cpu "X server (not counted)" "$xvfb_pid" "$seconds"

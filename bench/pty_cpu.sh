#!/bin/sh
# The processor time of the program receiving a saturated 9600-baud channel headless on a
# pseudo-terminal, against the least a receiver can do on the same simulator.
#
#   bench/pty_cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build, 30)
#
# Two receivers run side by side, each with a simulator of its own (loxe-tncsim on a pseudo-terminal
# at 9600 baud, the demonstration capture with its moments taken out, looped, so a line follows the
# one before at the character rate, about 14 a second): the program, headless on the real clock on a
# copy of the bundled station with --com1 set to its terminal, and loxe-pty-reader, which only sleeps
# in poll() and reads. After a settling time the user and system time of each (from /proc/PID/stat)
# is taken over the same SECONDS; the script prints both, the ratio, and what each received.
#
# Environment: LOXE_SETTLE (seconds before measuring, default 5), LOXE_STRACE=1 (count the system
# calls of both with strace -c -f instead; the times are then strace's, not a measurement),
# LOXE_PERF=1 (record the program's call graph meanwhile: perf.pty.txt in the current directory),
# LOXE_KEEP=1 (keep the run's directory and say where it is).
set -eu

build=${1:-build}
seconds=${2:-30}
settle=${LOXE_SETTLE:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
for program in loxe loxe-tncsim loxe-pty-reader; do
  [ -x "$build/$program" ] || { echo "pty_cpu: no $build/$program (build it first)" >&2; exit 2; }
done

work=$(mktemp -d)
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null; done
  if [ "${LOXE_KEEP:-0}" = 1 ]; then echo "pty_cpu: the run is in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

. "$source_dir/bench/cpu_common.sh"

make_station "$source_dir" "$work/station"
saturating_capture "$source_dir" "$work/saturated.cap"

# Starts a simulator; its pseudo-terminal goes into $terminal, its process id into $sim_pid.
start_simulator() {
  rm -f "$work/terminal"
  mkfifo "$work/terminal"
  "$build/loxe-tncsim" "$work/saturated.cap" --baud 9600 --loop > "$work/terminal" 2> "$work/sim-$1.log" &
  sim_pid=$!
  pids="$sim_pid $pids"
  read -r terminal < "$work/terminal"
}

# Both receivers run at the same time, each on a simulator of its own, so that whatever else the
# machine does meanwhile weighs on both alike.
start_simulator program
program_simulator=$sim_pid
(cd "$work" && exec "$build/loxe" --headless --dir station --com1 "$terminal") > "$work/out-program.txt" 2> "$work/err-program.txt" &
program_receiver=$!
pids="$program_receiver $pids"
start_simulator reader
reader_simulator=$sim_pid
"$build/loxe-pty-reader" "$terminal" > "$work/out-reader.txt" 2> "$work/err-reader.txt" &
reader_receiver=$!
pids="$reader_receiver $pids"

sleep "$settle"
for name in program reader; do
  eval "pid=\$${name}_receiver"
  kill -0 "$pid" 2> /dev/null || { echo "pty_cpu: the $name ended early:" >&2; cat "$work/err-$name.txt" >&2; exit 1; }
done
program_lines_before=$(grep -c . "$work/out-program.txt" || true)
if [ "${LOXE_STRACE:-0}" = 1 ]; then
  strace -c -f -o "$work/strace-program.txt" -p "$program_receiver" &
  program_tracer=$!
  strace -c -f -o "$work/strace-reader.txt" -p "$reader_receiver" &
  reader_tracer=$!
  sleep "$seconds"
  kill -INT "$program_tracer" "$reader_tracer"
  wait "$program_tracer" "$reader_tracer" || true
else
  perf_name=pty
  measure_cpu "$seconds" "$program_receiver" "$reader_receiver" "$program_simulator" "$reader_simulator"
fi
program_lines=$(($(grep -c . "$work/out-program.txt" || true) - program_lines_before))
# The reader prints what it took when it is stopped; the program just ends.
kill "$reader_receiver" "$program_receiver"
wait "$reader_receiver" 2> /dev/null || true

echo "pty_cpu: $seconds s of a saturated 9600-baud channel (about $(capture_lines_per_second "$work/saturated.cap") lines/s) on a pseudo-terminal"
if [ "${LOXE_STRACE:-0}" = 1 ]; then
  for name in program reader; do
    echo "--- system calls of the $name (strace -c)"
    head -20 "$work/strace-$name.txt"
  done
  exit 0
fi
report_cpu "program, headless" "$program_receiver" "$seconds"
report_cpu "minimal poll-and-read loop" "$reader_receiver" "$seconds"
report_cpu "the program's simulator" "$program_simulator" "$seconds"
report_cpu "the reader's simulator" "$reader_simulator" "$seconds"
echo "program: $program_lines packets in its traffic log meanwhile; reader, over the whole run: $(cat "$work/out-reader.txt")"
awk -v a="$(cpu_seconds "$program_receiver")" -v b="$(cpu_seconds "$reader_receiver")" \
  'BEGIN { if (b > 0) printf "ratio_to_baseline: %.2f (program CPU / minimal reader CPU)\n", a / b }'

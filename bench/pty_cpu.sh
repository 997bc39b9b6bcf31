#!/bin/sh
# The processor time of the program receiving a saturated 9600-baud channel headless on a
# pseudo-terminal, against the least a receiver can do on the same simulator.
#
#   bench/pty_cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build, 30; LOXE_ROUNDS spans of it, 3)
#
# Two receivers run side by side, each with a simulator of its own (loxe-tncsim on a pseudo-terminal
# at 9600 baud, the demonstration capture with its moments taken out, looped, so a line follows the
# one before at the character rate, about 14 a second): the program, headless on the real clock on a
# copy of the bundled station with --com1 set to its terminal, and loxe-pty-reader, which only sleeps
# in poll() and reads. After a settling time the user and system time of each (from /proc/PID/stat)
# is taken over the same spans of SECONDS, one after the other; the script prints both for each
# span with its ratio and the wake-ups (context switches) of each, what each received, and the
# median of the ratios.
#
# Environment: LOXE_SETTLE (seconds before measuring, default 5), LOXE_STRACE=1 (count the system
# calls of both with strace -c -f instead; the times are then strace's, not a measurement),
# LOXE_PERF=1 (record the program's call graph meanwhile: perf.pty.txt in the current directory),
# LOXE_KEEP=1 (keep the run's directory and say where it is).
set -eu

build=${1:-build}
seconds=${2:-30}
rounds=${LOXE_ROUNDS:-3}
settle=${LOXE_SETTLE:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
for program in loxe loxe-tncsim loxe-pty-reader; do
  [ -x "$build/$program" ] || { echo "pty_cpu: no $build/$program (build it first)" >&2; exit 2; }
done

. "$source_dir/bench/cpu_common.sh"
set_up_run

# Starts a simulator; its pseudo-terminal goes into $terminal, its process id into $sim_pid.
start_simulator() {
  rm -f "$work/terminal"
  mkfifo "$work/terminal"
  "$build/loxe-tncsim" "$work/saturated.cap" --baud 9600 --loop > "$work/terminal" 2> "$work/sim-$1.log" &
  sim_pid=$!
  started "$sim_pid"
  read -r terminal < "$work/terminal"
}

# Both receivers run at the same time, each on a simulator of its own, so that whatever else the
# machine does meanwhile weighs on both alike.
start_simulator program
program_simulator=$sim_pid
(cd "$work" && exec "$build/loxe" --headless --dir station --com1 "$terminal") > "$work/out-program.txt" 2> "$work/err-program.txt" &
program_receiver=$!
started "$program_receiver"
start_simulator reader
reader_simulator=$sim_pid
"$build/loxe-pty-reader" "$terminal" > "$work/out-reader.txt" 2> "$work/err-reader.txt" &
reader_receiver=$!
started "$reader_receiver"

sleep "$settle"
for name in program reader; do
  eval "pid=\$${name}_receiver"
  kill -0 "$pid" 2> /dev/null || { echo "pty_cpu: the $name ended early:" >&2; cat "$work/err-$name.txt" >&2; exit 1; }
done
# Voluntary and forced context switches of a process: how often it woke up, near enough.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }

program_lines_before=$(grep -c . "$work/out-program.txt" || true)
if [ "${LOXE_STRACE:-0}" = 1 ]; then
  strace -c -f -o "$work/strace-program.txt" -p "$program_receiver" &
  program_tracer=$!
  strace -c -f -o "$work/strace-reader.txt" -p "$reader_receiver" &
  reader_tracer=$!
  sleep "$seconds"
  kill -INT "$program_tracer" "$reader_tracer"
  wait "$program_tracer" "$reader_tracer" || true
  rounds=1
else
  # Several spans one after the other; the median of their ratios is the figure, as a burst of
  # other work on the machine can weigh on one receiver more than on the other for a while.
  perf_name=pty
  [ "${LOXE_PERF:-0}" = 1 ] && rounds=1
  : > "$work/rounds"
  round=1
  while [ "$round" -le "$rounds" ]; do
    program_woke=$(switches "$program_receiver")
    reader_woke=$(switches "$reader_receiver")
    measure_cpu "$seconds" "$program_receiver" "$reader_receiver" "$program_simulator" "$reader_simulator"
    echo "$(cpu_seconds "$program_receiver") $(cpu_seconds "$reader_receiver")" \
      "$(($(switches "$program_receiver") - program_woke)) $(($(switches "$reader_receiver") - reader_woke))" >> "$work/rounds"
    round=$((round + 1))
  done
fi
program_lines=$(($(grep -c . "$work/out-program.txt" || true) - program_lines_before))
# The reader prints what it took when it is stopped; the program just ends.
kill "$reader_receiver" "$program_receiver"
wait "$reader_receiver" 2> /dev/null || true

echo "pty_cpu: $rounds x $seconds s of a saturated 9600-baud channel (about $(capture_lines_per_second "$work/saturated.cap") lines/s) on a pseudo-terminal"
if [ "${LOXE_STRACE:-0}" = 1 ]; then
  for name in program reader; do
    echo "--- system calls of the $name (strace -c)"
    head -20 "$work/strace-$name.txt"
  done
  exit 0
fi
report_cpu "the program's simulator, last span" "$program_simulator" "$seconds"
report_cpu "the reader's simulator, last span" "$reader_simulator" "$seconds"
echo "program: $program_lines packets in its traffic log meanwhile; reader, over the whole run: $(cat "$work/out-reader.txt")"
awk -v span="$seconds" '
  { program[NR] = $1; reader[NR] = $2; ratio[NR] = $2 > 0 ? $1 / $2 : 0; tp += $1; tr += $2
    printf "span %d: program %.2f CPU s (%.2f %% of a core, %d wake-ups), minimal reader %.2f CPU s (%.2f %%, %d wake-ups), ratio %.2f\n",
           NR, $1, 100 * $1 / span, $3, $2, 100 * $2 / span, $4, ratio[NR] }
  END {
    n = NR
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (ratio[j] < ratio[i]) { t = ratio[i]; ratio[i] = ratio[j]; ratio[j] = t }
    median = n % 2 ? ratio[(n + 1) / 2] : (ratio[n / 2] + ratio[n / 2 + 1]) / 2
    printf "all spans: program %.2f CPU s, minimal reader %.2f CPU s, ratio %.2f\n", tp, tr, (tr > 0 ? tp / tr : 0)
    printf "ratio_to_baseline: %.2f (median over the spans of program CPU / minimal reader CPU)\n", median
  }' "$work/rounds"

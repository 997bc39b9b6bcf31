# Shared by the processor-time scripts (window_cpu.sh, pty_cpu.sh); sourced, not run.

# The processes a script starts (`started PID`, newest first) are all stopped when it ends, whatever
# the status of each (a killed process's is not 0), and its directory $work goes unless LOXE_KEEP=1.
started_pids=
started() { started_pids="$1 $started_pids"; }
stop_started() {
  for pid in $started_pids; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  if [ "${LOXE_KEEP:-0}" = 1 ]; then echo "$(basename "$0" .sh): the run is in $work"; else rm -rf "$work"; fi
}

# The run's directory $work, with a copy of the bundled station and the saturating capture; what the
# script starts is stopped when it ends, and an interrupt ends it.
set_up_run() {
  work=$(mktemp -d)
  trap stop_started EXIT
  trap 'exit 1' INT TERM
  make_station "$source_dir" "$work/station"
  saturating_capture "$source_dir" "$work/saturated.cap"
}

# A copy of the bundled station with the directories a station keeps (as `make run` makes them).
make_station() {
  cp -R "$1/data/station" "$2"
  mkdir -p "$2/BAKS" "$2/HSTS" "$2/LOGS"
}

# The demonstration capture without its moments: every line follows the one before at the character
# rate, so a replay of it keeps the channel busy all the time.
saturating_capture() {
  grep -av '^#' "$1/data/station/demo.cap" | sed -E 's/^@[0-9.]+ //' > "$2"
}

# Lines a second the capture takes at 9600 baud (ten bits a character, CR LF after each line).
capture_lines_per_second() {
  awk '{ n++; c += length($0) + 2 } END { printf "%.1f", n ? 960 / (c / n) : 0 }' "$1"
}

# User plus system time of a process in clock ticks.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Takes the processor time of each process named (by id) over SECONDS; report_cpu prints it. With
# LOXE_PERF=1 the first process's call graph is recorded meanwhile (perf.*.txt).
measure_cpu() {
  span=$1
  shift
  for pid in "$@"; do eval "cpu_start_$pid=\$(cpu_ticks $pid)"; done
  if [ "${LOXE_PERF:-0}" = 1 ] && command -v perf > /dev/null; then
    perf record -q -g -o "$work/perf.data" -p "$1" -- sleep "$span" > /dev/null 2>&1 || sleep "$span"
  else
    sleep "$span"
  fi
  for pid in "$@"; do eval "cpu_end_$pid=\$(cpu_ticks $pid)"; done
  if [ -f "$work/perf.data" ]; then
    perf report -i "$work/perf.data" --no-children --stdio 2> /dev/null | head -300 > "perf.${perf_name:-cpu}.txt" || true
    echo "${0##*/}: call graph in perf.${perf_name:-cpu}.txt"
  fi
}

# CPU seconds a measured process used, and that as a percentage of one core over the span.
cpu_seconds() {
  eval "start=\$cpu_start_$1 end=\$cpu_end_$1"
  awk -v t="$((end - start))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'
}

report_cpu() {
  used=$(cpu_seconds "$2")
  awk -v what="$1" -v used="$used" -v span="$3" \
    'BEGIN { printf "%-36s %7.2f CPU s  %6.2f %% of a core\n", what ":", used, 100 * used / span }'
}

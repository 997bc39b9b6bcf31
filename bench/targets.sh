#!/bin/sh
# The speed figures of the intake, the whole-program replay and the map redraw, over several runs.
#
#   bench/targets.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
#
# Runs build/loxe-bench RUNS times over the intake, replay and USA-map redraw benchmarks and prints,
# for each figure, the median and the range of the runs beside its goal, and in how many runs the goal
# was met. One run on a shared or virtual machine can be far off the next, so a figure is worth only
# as much as the spread beside it. With taskset present every run is held to one processor
# (LOXE_CPU, default 3), so that moving between processors adds nothing to the spread.
#
# Environment: LOXE_CPU (the processor to hold the runs to), LOXE_FILTER (the benchmarks to run, a
# regular expression; default all of the above), LOXE_KEEP=1 (keep each run's output, bench-run-N.txt
# in the current directory).
set -eu

build=${1:-build}
runs=${2:-5}
[ -x "$build/loxe-bench" ] || { echo "targets: no benchmarks at $build/loxe-bench (build them first)" >&2; exit 2; }
bench=$(cd "$build" && pwd)/loxe-bench
case $runs in '' | *[!0-9]*) runs=0 ;; esac
[ "$runs" -ge 1 ] || { echo "targets: RUNS must be a whole number above 0" >&2; exit 2; }
filter=${LOXE_FILTER:-intake_|replay|redraw_usa_map}

pin=
if command -v taskset > /dev/null; then pin="taskset -c ${LOXE_CPU:-3}"; fi

all=$(mktemp)
trap 'rm -f "$all"' EXIT
i=1
while [ "$i" -le "$runs" ]; do
  out=$($pin "$bench" --benchmark_filter="$filter" 2> /dev/null) || { echo "targets: run $i failed" >&2; exit 1; }
  if [ "${LOXE_KEEP:-0}" = 1 ]; then printf '%s\n' "$out" > "bench-run-$i.txt"; fi
  printf '%s\n' "$out" | grep '^BM_' >> "$all" || true
  i=$((i + 1))
done

# Every benchmark line gives its counters as name=value, the value perhaps with k or M and /s.
awk -v runs="$runs" '
function number(text) {
  sub(/\/s$/, "", text)
  if (text ~ /k$/) return substr(text, 1, length(text) - 1) * 1e3
  if (text ~ /M$/) return substr(text, 1, length(text) - 1) * 1e6
  return text + 0
}
function keep(figure, value) {
  if (!(figure in count)) order[++figures] = figure
  values[figure, ++count[figure]] = value
}
{
  name = $1
  sub(/\/(iterations:[0-9]+|manual_time|real_time)(\/.*)?$/, "", name)
  for (f = 2; f <= NF; f++) {
    if (split($f, part, "=") != 2) continue
    if (part[1] == "lines_per_second" || part[1] == "ratio_to_baseline" || part[1] == "allocations_per_line") keep(name " " part[1], number(part[2]))
  }
}
function shown(value) { return value >= 1000 ? sprintf("%.0f", value) : sprintf("%.4g", value) }
function goal(figure) {
  if (figure ~ /replay.* lines_per_second/) return ">= 500000"
  if (figure ~ /replay.* ratio_to_baseline/) return "<= 40"
  if (figure ~ /intake.* lines_per_second/) return ">= 1500000"
  if (figure ~ /allocations_per_line/) return "<= 4"
  if (figure ~ /redraw_usa_map.* ratio_to_baseline/) return "<= 2"
  return ""
}
function met(value, g) {
  split(g, part, " ")
  return part[1] == ">=" ? value >= part[2] : value <= part[2]
}
END {
  printf "%-50s %12s %12s %12s %12s %s\n", "figure (" runs " runs)", "median", "lowest", "highest", "goal", "met"
  for (k = 1; k <= figures; k++) {
    figure = order[k]
    n = count[figure]
    for (a = 1; a <= n; a++) sorted[a] = values[figure, a]
    for (a = 2; a <= n; a++) for (b = a; b > 1 && sorted[b - 1] > sorted[b]; b--) { t = sorted[b]; sorted[b] = sorted[b - 1]; sorted[b - 1] = t }
    median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    g = goal(figure)
    hits = 0
    if (g != "") for (a = 1; a <= n; a++) hits += met(sorted[a], g)
    printf "%-50s %12s %12s %12s %12s %s\n", figure, shown(median), shown(sorted[1]), shown(sorted[n]), g, g == "" ? "" : hits " of " n
  }
}' "$all"

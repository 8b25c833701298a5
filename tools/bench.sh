#!/bin/sh
# Builds the benchmarks (Release, in build-bench/), runs every one of them and
# prints one table: the work, the median of its runs, its target, the ratio to
# the anchor it runs beside, and pass or fail; the machine's core count and
# load beside it. Exits 1 when a target is missed (or a benchmark failed).
#
#   tools/bench.sh [PROGRAM...]      (default: every program below)
#
# BENCH_RUNS     runs per benchmark, the median is taken (default 5, at least 5)
# BENCH_BUILD    the build folder (default build-bench/)
#
# The targets are in tools/bench_targets. Figures are worth comparing only
# on a quiet machine: on a busy one the same benchmarks run many times slower.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BENCH_BUILD:-$here/build-bench}"
runs="${BENCH_RUNS:-5}"
targets="$here/tools/bench_targets"
all_programs="natus_bench natus_modem_bench natus_start_bench natus_start_e2e"

case "$runs" in
  ''|*[!0-9]*) echo "BENCH_RUNS must be a number" >&2; exit 2 ;;
esac
if [ "$runs" -lt 5 ]; then
  echo "BENCH_RUNS must be at least 5" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  programs="$*"
  for p in $programs; do
    case " $all_programs " in
      *" $p "*) ;;
      *) echo "no benchmark program $p (known: $all_programs)" >&2; exit 2 ;;
    esac
  done
else
  programs="$all_programs"
fi

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release $launcher >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $programs

out=$(mktemp -d "${TMPDIR:-/tmp}/natus-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT

load() { uptime | sed 's/.*load average: *//'; }
cores=$(nproc)
load_before=$(load)

# Each program's results as lines "program TAB benchmark TAB key TAB value":
# the medians' times (with "time_unit") and counters, and the runs' errors.
: >"$out/results"
: >"$out/status"
for p in $programs; do
  echo "running $p ..." >&2
  status=0
  # natus_start_bench sets its own runs, which this count does not change:
  # single starts, the two databases' alternating.
  "$build/bench/$p" --benchmark_repetitions="$runs" --benchmark_format=json \
    >"$out/$p.json" 2>"$out/$p.err" || status=$?
  printf '%s\t%s\n' "$p" "$status" >>"$out/status"
  if [ "$status" -ne 0 ]; then
    echo "$p ended with status $status; its last error output:" >&2
    tail -n 5 "$out/$p.err" >&2
  fi
  awk -v prog="$p" '
    function flush() {
      if (name != "" && type == "aggregate" && agg == "median")
        for (k in val)
          printf "%s\t%s\t%s\t%s\n", prog, name, k, val[k]
      if (name != "" && err != "")
        printf "%s\t%s\terror\t%s\n", prog, name, err
      name = ""; type = ""; agg = ""; err = ""; split("", val)
    }
    /"benchmarks": *\[/ { inside = 1; next }
    !inside { next }
    /^ *\{/ { flush(); next }
    /^ *\}/ { flush(); next }
    {
      line = $0
      sub(/^ *"/, "", line)
      key = line; sub(/".*/, "", key)
      v = line; sub(/^[^"]*": */, "", v); sub(/,$/, "", v)
      s = v; gsub(/"/, "", s)
      if (key == "run_name") {
        # The name as written in the source: without the run settings.
        name = s
        gsub(/\/(min_time|min_warmup_time|iterations|repeats|threads):[^\/]*/, "", name)
        gsub(/\/(real_time|manual_time|process_time)/, "", name)
      }
      else if (key == "run_type") type = s
      else if (key == "aggregate_name") agg = s
      else if (key == "error_message") err = s
      else if (key == "time_unit") val[key] = s
      else if (v ~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/ && key != "repetitions" && key != "repetition_index" \
               && key != "family_index" && key != "per_family_instance_index" && key != "threads" \
               && key != "iterations" && key != "aggregate_unit")
        val[key] = v
    }
    END { flush() }
  ' "$out/$p.json" >>"$out/results"
done
load_after=$(load)

# The table.
awk -v programs=" $programs " -v runs="$runs" -v cores="$cores" \
    -v load_before="$load_before" -v load_after="$load_after" -F '\t' '
  function tons(u) { return u == "ns" ? 1 : u == "us" ? 1e3 : u == "ms" ? 1e6 : u == "s" ? 1e9 : 0 }
  # The metric m of benchmark b of program p, in unit u when u is a time
  # unit ("" when missing).
  function metric(p, b, m, u,    k, x, from) {
    k = p SUBSEP b
    if (m == "time" || m == "cpu") {
      x = res[k, m == "time" ? "real_time" : "cpu_time"]
      from = res[k, "time_unit"]
    } else if (m == "per_item") {
      x = res[k, "items_per_second"]
      if (x == "" || x == 0) return ""
      x = 1 / x; from = "s"
    } else {
      x = res[k, m]; from = "s"
    }
    if (x == "") return ""
    if (tons(u) && tons(from)) return x * tons(from) / tons(u)
    return x
  }
  function show(x, u) {
    if (x == "") return "-"
    if (x == int(x)) return sprintf("%d %s", x, u)
    if (x >= 100) return sprintf("%.0f %s", x, u)
    if (x >= 10) return sprintf("%.1f %s", x, u)
    return sprintf("%.2f %s", x, u)
  }
  function row(work, med, target, ratio, result) {
    printf "%-55s %12s %10s %7s  %s\n", work, med, target, ratio, result
  }
  FILENAME == ARGV[1] { res[$1, $2, $3] = $4; seen[$1, $2] = 1; if (!(($1, $2) in order)) { order[$1, $2] = ++n; names[n] = $1 SUBSEP $2 } next }
  FILENAME == ARGV[2] { code[$1] = $2; next }
  /^[ \t]*(#|$)/ { next }
  {
    split($0, f, /[ \t]+/)
    p = f[1]; b = f[2]; m = f[3]; lim = f[4]; anc = f[5]
    work = $0
    for (i = 1; i <= 5; ++i) sub(/^[ \t]*[^ \t]+/, "", work)
    sub(/^[ \t]+/, "", work)
    if (index(programs, " " p " ") == 0) next
    targeted[p, b] = 1
    lines[++t] = p "\t" b "\t" m "\t" lim "\t" anc "\t" work
  }
  END {
    printf "Benchmarks: median of %d runs each; %d cores; load %s before, %s after.\n\n", runs, cores, load_before, load_after
    row("work", "median", "target", "ratio", "result")
    failed = 0
    for (i = 1; i <= t; ++i) {
      split(lines[i], f, "\t")
      p = f[1]; b = f[2]; m = f[3]; lim = f[4]; anc = f[5]; work = f[6]
      # "<50ms": operator, number, unit; "ns" alone: no target, shown in ns.
      op = lim; sub(/[^<>=].*/, "", op)
      num = lim; sub(/^[<>=]*/, "", num); unit = num; sub(/^[0-9.]*/, "", unit); sub(/[^0-9.].*/, "", num)
      if (lim == "-") unit = ""
      has_target = num != ""
      shown_unit = unit
      if (unit == "x" || unit == "")
        shown_unit = (m == "time" || m == "cpu") ? res[p, b, "time_unit"] : (m == "per_item") ? "ms" : ""
      x = metric(p, b, m, shown_unit)
      ratio = ""
      if (anc != "-") {
        a = metric(p, anc, m, shown_unit)
        if (x != "" && a != "" && a > 0) ratio = sprintf("%.2f", x / a)
      }
      if (res[p, b, "error"] != "") { result = "FAIL (" res[p, b, "error"] ")"; failed = 1 }
      else if (x == "") { result = has_target ? "FAIL (missing)" : "missing"; if (has_target) failed = 1 }
      else if (!has_target) result = ""
      else {
        v = (unit == "x") ? ratio : x
        if (v == "") { result = "FAIL (no anchor)"; failed = 1 }
        else {
          ok = op == "<" ? v < num + 0 : op == "<=" ? v <= num + 0 : op == ">" ? v > num + 0 : op == ">=" ? v >= num + 0 : 0
          result = ok ? "pass" : "FAIL"
          if (!ok) failed = 1
        }
      }
      target = !has_target ? "-" : op " " num (unit == "x" ? "x" : unit == "" ? "" : " " unit)
      row(work, show(x, shown_unit), target, ratio, result)
    }
    # What runs without a target.
    for (j = 1; j <= n; ++j) {
      split(names[j], k, SUBSEP)
      if ((k[1], k[2]) in targeted) continue
      u = res[k[1], k[2], "time_unit"]
      x = metric(k[1], k[2], "time", u)
      row(k[1] " " k[2], show(x, u), "-", "", res[k[1], k[2], "error"] != "" ? "error: " res[k[1], k[2], "error"] : "")
    }
    for (p in code)
      if (code[p] != 0) { printf "\n%s ended with status %s.\n", p, code[p]; failed = 1 }
    printf "\n%s\n", failed ? "Some targets are missed." : "Every target is met."
    exit failed
  }
' "$out/results" "$out/status" "$targets"

#!/usr/bin/env bash
# Every row of the README's performance table in one run: a generated Z-12
# stream (MIB MiB), its B file and a batch of hourly filesets, each command
# pinned to one core (CORE; --threads N to N cores from CORE on) beside `cat`
# of the same input and the decoder alone. Times are the best of RUNS runs;
# MB is 10^6 bytes of input (of the B files for the rows that read them),
# peak resident memory (RSS) from a separate run of each command.
#
#   bash bench/performance_table.sh [BUILD_DIR] [MIB] [RUNS] [CORE] [THREADS]
#   bash bench/performance_table.sh build-bench 200 3 2 4
#
# BUILD_DIR needs bin/ashtech, bin/ashtech-bench-stream and
# bin/ashtech-bench-decode (configure with -DASHTECH_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
mib=${2:-200}
runs=${3:-3}
core=${4:-2}
threads=${5:-4}
filesets=43

source bench/timing.sh
require_tools performance_table "$build" "build with -DASHTECH_BUILD_BENCH=ON" \
  ashtech ashtech-bench-stream ashtech-bench-decode
command -v taskset > /dev/null || { echo "performance_table: taskset missing" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "performance_table: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

ashtech=$build/bin/ashtech
one=(taskset -c "$core")
many=(taskset -c "$core-$((core + threads - 1))")
work=$(mktemp -d)
shm=""
trap 'rm -rf "$work" ${shm:+"$shm"}' EXIT

input=$work/z12.bin
read -r bytes epochs < <("$build/bin/ashtech-bench-stream" z12 "$mib" "$input")
# The B file of the whole stream, and one hourly fileset copied under the
# names of a day and a half of hours for the batch (hourly_archive).
"$ashtech" decode --quiet --model z12 --raw-period 24 --record "$work/day" "$input" > /dev/null
b_file=$(ls -S "$work"/day/B* | head -n 1)
b_bytes=$(stat -c %s "$b_file")
hourly_archive "$filesets"

# Peak RSS and the CPU time (user + system, children included) of one more
# run of a command: "RSS 17.5 MB, CPU 3.10 s = 67.6 MB/s" for BYTES of input.
# CPU time is what the load of a shared machine changes least.
measure() {  # BYTES COMMAND...
  local n=$1
  shift
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" > /dev/null 2>&1
  awk -v n="$n" '{ c = $2 + $3; printf "RSS %.1f MB, CPU %.2f s = %.1f MB/s", $1 / 1000, c, n / c / 1e6 }' \
    "$work/time"
}
row() {  # LABEL SECONDS BYTES [EXTRA]
  awk -v l="$1" -v t="$2" -v n="$3" -v x="${4:-}" \
    'BEGIN { printf "| %s | %.3f s | %.1f MB/s | %s |\n", l, t, n / t / 1e6, x }'
}

printf "input: %d bytes of generated Z-12 stream (%d epochs); B file %d bytes; batch %d x %d bytes\n" \
  "$bytes" "$epochs" "$b_bytes" "$filesets" "$((batch_bytes / filesets))"
printf "one core: %s; --threads %d: cores %s\n\n" "$core" "$threads" "$core-$((core + threads - 1))"
echo "| Path | best time | MB/s | one more run |"
echo "|---|---|---|---|"

t=$(best_of "${one[@]}" cat "$input")
row "cat of the stream" "$t" "$bytes"
read -r _ t _ < <("${one[@]}" "$build/bin/ashtech-bench-decode" z12 "$input" "$runs")
row "decoder alone (memory source, counting clients)" "$t" "$bytes"

# Each run writes a new file: putting it in place over the last run's output
# would add the file system's freeing of that one (880 MB for 200 MiB), which
# is not the conversion's.
before_each() { rm -f "$work/out.jsonl"; }
jsonl=(decode --quiet --model z12 --format jsonl -o "$work/out.jsonl" "$input")
t=$(best_of "${one[@]}" "$ashtech" "${jsonl[@]}")
before_each
row "decode --format jsonl to a file, one core" "$t" "$bytes" "$(measure "$bytes" "${one[@]}" "$ashtech" "${jsonl[@]}")"
t=$(best_of "${many[@]}" "$ashtech" "${jsonl[@]}" --threads "$threads")
row "decode --format jsonl --threads $threads to a file" "$t" "$bytes"
# The same to standard output on /dev/null: the formatting without the
# system's copy of the lines into its page cache.
jsonl_out=(decode --quiet --model z12 --format jsonl "$input")
t=$(best_of "${one[@]}" "$ashtech" "${jsonl_out[@]}")
row "decode --format jsonl > /dev/null, one core" "$t" "$bytes" \
  "$(measure "$bytes" "${one[@]}" "$ashtech" "${jsonl_out[@]}")"
t=$(best_of "${many[@]}" "$ashtech" "${jsonl_out[@]}" --threads "$threads")
row "decode --format jsonl --threads $threads > /dev/null" "$t" "$bytes" \
  "$(measure "$bytes" "${many[@]}" "$ashtech" "${jsonl_out[@]}" --threads "$threads")"

before_each() { rm -rf "$work/rinex" "$work/out.rtcm3"; }
for version in 2 3; do
  rinex=(rinex --model z12 --rinex-version "$version" -o "$work/rinex" "$input")
  t=$(best_of "${one[@]}" "$ashtech" "${rinex[@]}")
  before_each
  row "rinex $([[ $version == 2 ]] && echo 2.11 || echo 3.04), one core" "$t" "$bytes" \
    "$(measure "$bytes" "${one[@]}" "$ashtech" "${rinex[@]}")"
done
rtcm=(rtcm -q --model z12 -o "$work/out.rtcm3" "$input")
t=$(best_of "${one[@]}" "$ashtech" "${rtcm[@]}")
row "rtcm (MSM4), one core" "$t" "$bytes" "$(measure "$bytes" "${one[@]}" "$ashtech" "${rtcm[@]}")"
rinex_b=(rinex -o "$work/rinex" "$b_file")
t=$(best_of "${one[@]}" "$ashtech" "${rinex_b[@]}")
before_each
row "B file -> rinex, one core (MB/s of B file)" "$t" "$b_bytes" \
  "$(measure "$b_bytes" "${one[@]}" "$ashtech" "${rinex_b[@]}")"
before_each() { rm -f "$work/out.jsonl"; }
jsonl_b=(decode --quiet --format jsonl -o "$work/out.jsonl" "$b_file")
t=$(best_of "${one[@]}" "$ashtech" "${jsonl_b[@]}")
before_each
row "B file -> decode --format jsonl, one core (MB/s of B file)" "$t" "$b_bytes" \
  "$(measure "$b_bytes" "${one[@]}" "$ashtech" "${jsonl_b[@]}")"
unset -f before_each

qc=(qc --model z12 --json "$work/qc.json" --plots "$work/plots" "$input")
t=$(best_of "${one[@]}" "$ashtech" "${qc[@]}")
row "qc --json --plots, one core" "$t" "$bytes" "$(measure "$bytes" "${one[@]}" "$ashtech" "${qc[@]}")"

before_each() { rm -rf "$work/batch"; }
batch=(decode --quiet --batch "$work/batch")
t1=$(best_of taskset -c "$core" "$ashtech" "${batch[@]}" --jobs 1 "$work/archive")
before_each
cpu1=$(/usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$core" "$ashtech" "${batch[@]}" \
  --jobs 1 "$work/archive" > /dev/null 2>&1 && awk '{ print $1 + $2 }' "$work/time")
before_each
read -r single_cpu _ < <(single_runs "$core")
t8=$(best_of taskset -c "$core-$((core + 7))" "$ashtech" "${batch[@]}" --jobs 8 "$work/archive")
# The same in memory: what writing the outputs to the disk adds at 8 jobs.
in_memory=""
if [[ -d /dev/shm && -w /dev/shm ]]; then
  shm=$(mktemp -d /dev/shm/performance_table.XXXXXX)
  before_each() { rm -rf "$shm/batch"; }
  t8m=$(best_of taskset -c "$core-$((core + 7))" "$ashtech" decode --quiet --batch "$shm/batch" \
    --jobs 8 "$work/archive")
  rm -rf "$shm"
  in_memory=$(awk -v a="$t1" -v b="$t8m" \
    'BEGIN { printf "; outputs in memory (/dev/shm): %.3f s, speed-up %.2f", b, a / b }')
fi
unset -f before_each
row "batch of $filesets hourly filesets, --jobs 1" "$t1" "$batch_bytes" \
  "$(awk -v t="$t1" -v c="$cpu1" -v s="$single_cpu" -v n="$filesets" \
    'BEGIN { printf "CPU %.2f s; %d single runs: CPU %.2f s, batch wall / their CPU %.2f", c, n, s, t / s }')"
row "batch of $filesets hourly filesets, --jobs 8 (8 cores)" "$t8" "$batch_bytes" \
  "$(awk -v a="$t1" -v b="$t8" 'BEGIN { printf "speed-up %.2f", a / b }')$in_memory"

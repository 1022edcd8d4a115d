#!/usr/bin/env bash
# Speed-up of the batch mode: 32 filesets (B files the recorder writes from a
# generated Z-12 stream, each under its own name) decoded with
# `ashtech decode --batch` at 1, 2, 4 and 8 jobs; prints seconds, MB/s of
# B files and the speed-up over one job. The best of RUNS runs is reported.
#
#   bash bench/rawfiles_batch.sh [BUILD_DIR] [MIB_PER_FILESET] [RUNS]
#   bash bench/rawfiles_batch.sh build-bench 8 3
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
mib=${2:-8}
runs=${3:-3}
for tool in ashtech ashtech-bench-stream; do
  if [[ ! -x $build/bin/$tool ]]; then
    echo "rawfiles_batch: $build/bin/$tool missing (build with -DASHTECH_BUILD_BENCH=ON)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/ashtech-bench-stream" z12 "$mib" "$work/z12.bin" > /dev/null
"$build/bin/ashtech" decode --quiet --model z12 --raw-period 24 --record "$work/rec" "$work/z12.bin" > /dev/null
b=$(ls -S "$work"/rec/B* | head -n 1)
mkdir -p "$work/archive"
for i in $(seq -w 1 32); do
  cp "$b" "$work/archive/BST${i}$(basename "$b" | cut -c 6-)"
done
bytes=$(cat "$work"/archive/B* | wc -c)

one=""
printf '%5s %9s %9s %8s\n' jobs seconds "MB/s" speed-up
for jobs in 1 2 4 8; do
  best=""
  for ((i = 0; i < runs; ++i)); do
    rm -rf "$work/out"
    start=$(date +%s.%N)
    "$build/bin/ashtech" decode --quiet --batch "$work/out" --jobs "$jobs" "$work/archive"
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" \
      'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
  done
  [[ -z $one ]] && one=$best
  awk -v j="$jobs" -v t="$best" -v n="$bytes" -v o="$one" \
    'BEGIN { printf "%5d %9.2f %9.1f %8.2f\n", j, t, n / t / 1e6, o / t }'
done

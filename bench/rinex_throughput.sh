#!/usr/bin/env bash
# Throughput of RINEX conversion beside decoding to JSON lines: converts a
# generated receiver stream with `ashtech rinex` and decodes the same stream
# with `ashtech decode --format jsonl`, each pinned to one core, and prints
# MB/s of input (MB = 10^6 bytes) and epochs/s of both.
#
#   bash bench/rinex_throughput.sh [BUILD_DIR] [MODEL] [MIB] [RUNS] [CORE]
#   bash bench/rinex_throughput.sh build-bench z12 100 3 2
#
# BUILD_DIR needs bin/ashtech and bin/ashtech-bench-stream (configure with
# -DASHTECH_BUILD_BENCH=ON). The best of RUNS runs is reported. The RINEX
# files go to a temporary folder on the same disk as the input.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
model=${2:-z12}
mib=${3:-100}
runs=${4:-3}
core=${5:-0}

source bench/timing.sh
generated_stream rinex_throughput


before_each() { rm -rf "$work/out"; }
rinex=$(best_of "${pin[@]}" "$build/bin/ashtech" rinex --model "$model" -o "$work/out" "$input")
unset -f before_each
size=$(du -cb "$work"/out/* 2>/dev/null | tail -1 | cut -f1)
jsonl=$(best_of "${pin[@]}" "$build/bin/ashtech" decode --model "$model" --format jsonl --quiet \
  "$input")

awk -v m="$model" -v n="$bytes" -v k="$epochs" -v t="$rinex" -v o="$size" 'BEGIN {
  printf "ashtech rinex, %s: %d bytes, %d epochs in %.3f s: %.1f MB/s, %.0f epochs/s (%.1f MB of RINEX)\n",
         m, n, k, t, n / t / 1e6, k / t, o / 1e6 }'
awk -v m="$model" -v n="$bytes" -v k="$epochs" -v t="$jsonl" 'BEGIN {
  printf "ashtech decode --format jsonl, %s: %d bytes, %d epochs in %.3f s: %.1f MB/s, %.0f epochs/s\n",
         m, n, k, t, n / t / 1e6, k / t }'

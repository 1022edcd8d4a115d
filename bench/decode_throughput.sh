#!/usr/bin/env bash
# End-to-end throughput of the command-line program: decodes a generated
# receiver stream to JSON lines into /dev/null and prints MB/s of input
# (MB = 10^6 bytes) and epochs/s.
#
#   bash bench/decode_throughput.sh [BUILD_DIR] [MODEL] [MIB] [RUNS] [CORE]
#   bash bench/decode_throughput.sh build-bench z12 100 3
#
# BUILD_DIR needs bin/ashtech and bin/ashtech-bench-stream (configure with
# -DASHTECH_BUILD_BENCH=ON). The best of RUNS runs is reported, pinned to CORE
# (default 0) where taskset is there.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
model=${2:-z12}
mib=${3:-100}
runs=${4:-3}
core=${5:-0}

source bench/timing.sh
generated_stream decode_throughput

best=$(best_of "${pin[@]}" "$build/bin/ashtech" decode --model "$model" --format jsonl --quiet "$input")

awk -v m="$model" -v n="$bytes" -v k="$epochs" -v t="$best" 'BEGIN {
  printf "ashtech decode --format jsonl, %s: %d bytes, %d epochs in %.3f s: %.1f MB/s, %.0f epochs/s\n",
         m, n, k, t, n / t / 1e6, k / t }'

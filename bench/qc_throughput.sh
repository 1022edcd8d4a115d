#!/usr/bin/env bash
# ashtech qc against ashtech decode on the same day of 1-s Z-12 data
# (generated): prints both times and their ratio, and fails when qc takes
# twice as long as decode or longer.
#
#   bash bench/qc_throughput.sh [BUILD_DIR] [RUNS]
#   bash bench/qc_throughput.sh build 3
#
# BUILD_DIR needs bin/ashtech and bin/ashtech-samples. The best of RUNS runs
# of each is taken.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-3}

source bench/timing.sh
require_tools qc_throughput "$build" "build the project first" ashtech ashtech-samples

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/day.bin
"$build/bin/ashtech-samples" --scenario z12 --epochs 86400 -o "$input" 2> /dev/null


decode=$(best_of "$build/bin/ashtech" decode --model z12 --format jsonl --quiet "$input")
qc=$(best_of "$build/bin/ashtech" qc --model z12 --json "$work/qc.json" --plots "$work/plots" "$input")

awk -v d="$decode" -v q="$qc" -v n="$(stat -c %s "$input")" 'BEGIN {
  printf "a day of 1-s Z-12 data (%d bytes): decode %.2f s, qc with --json and --plots %.2f s, ratio %.2f\n",
         n, d, q, q / d
  exit (q < 2 * d) ? 0 : 1 }'

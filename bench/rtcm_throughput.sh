#!/usr/bin/env bash
# Throughput of RTCM 3 conversion: `ashtech rtcm` of a generated receiver
# stream (MSM4 and MSM7), pinned to one core, in MB/s of input (MB = 10^6
# bytes) and epochs/s; the best of RUNS runs.
#
#   bash bench/rtcm_throughput.sh [BUILD_DIR] [MODEL] [MIB] [RUNS] [CORE]
#   bash bench/rtcm_throughput.sh build-bench z12 200 3 2
#
# BUILD_DIR needs bin/ashtech and bin/ashtech-bench-stream (configure with
# -DASHTECH_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
model=${2:-z12}
mib=${3:-200}
runs=${4:-3}
core=${5:-0}

source bench/timing.sh
generated_stream rtcm_throughput
# Each run writes a new file: replacing the last run's output would add the
# file system's freeing of it to the conversion.
before_each() { rm -f "$work/out.rtcm3"; }

for msm in 4 7; do
  t=$(best_of "${pin[@]}" "$build/bin/ashtech" rtcm -q --model "$model" --msm "$msm" \
    -o "$work/out.rtcm3" "$input")
  size=$(stat -c %s "$work/out.rtcm3")
  awk -v m="$model" -v s="$msm" -v n="$bytes" -v k="$epochs" -v t="$t" -v o="$size" 'BEGIN {
    printf "%s MSM%s: %.0f MB/s, %.0f epochs/s (%.1f s for %.0f MB; %.1f MB of RTCM)\n",
           m, s, n / t / 1e6, k / t, t, n / 1e6, o / 1e6 }'
done

#!/usr/bin/env bash
# The batch mode against single runs: FILESETS hourly filesets (B files the
# recorder writes from a generated Z-12 stream, each under the name of its
# own hour) decoded to JSON lines
#  - by one `ashtech decode -o FILE` run each, one after another on one core:
#    the sum of their CPU times is what a batch of one job should take;
#  - by `ashtech decode --batch` at 1, 2, 4 and 8 jobs, pinned to as many
#    cores from CORE on: seconds, MB/s of B files, the speed-up over one job,
#    and the batch's wall time over the single runs' CPU;
#  - at 8 jobs once more with the outputs in memory (/dev/shm), which shows
#    what writing the outputs to the disk's file system adds.
# The best of RUNS runs is reported.
#
#   bash bench/rawfiles_batch.sh [BUILD_DIR] [FILESETS] [RUNS] [CORE]
#   bash bench/rawfiles_batch.sh build-bench 43 3 2
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
filesets=${2:-43}
runs=${3:-3}
core=${4:-2}
source bench/timing.sh
require_tools rawfiles_batch "$build" "build with -DASHTECH_BUILD_BENCH=ON" ashtech ashtech-bench-stream
command -v taskset > /dev/null || { echo "rawfiles_batch: taskset missing" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "rawfiles_batch: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
memory=""
trap 'rm -rf "$work" ${memory:+"$memory"}' EXIT
hourly_archive "$filesets"

read -r single_cpu single_wall < <(single_runs "$core")
printf "%d filesets of %d bytes; %d single runs on core %s: CPU %.2f s (wall %.2f s)\n\n" \
  "$filesets" "$((batch_bytes / filesets))" "$filesets" "$core" "$single_cpu" "$single_wall"

batch() {  # OUT JOBS
  taskset -c "$core-$((core + $2 - 1))" "$build/bin/ashtech" decode --quiet --batch "$1" \
    --jobs "$2" "$work/archive"
}
before_each() { rm -rf "$work/out"; }
one=""
printf '%5s %9s %9s %9s %16s\n' jobs seconds "MB/s" speed-up "wall/single CPU"
for jobs in 1 2 4 8; do
  t=$(best_of batch "$work/out" "$jobs")
  [[ -z $one ]] && one=$t
  awk -v j="$jobs" -v t="$t" -v n="$batch_bytes" -v o="$one" -v s="$single_cpu" \
    'BEGIN { printf "%5d %9.2f %9.1f %9.2f %16.2f\n", j, t, n / t / 1e6, o / t, t / s }'
done
if [[ -d /dev/shm && -w /dev/shm ]]; then
  memory=$(mktemp -d /dev/shm/rawfiles_batch.XXXXXX)
  before_each() { rm -rf "$memory/out"; }
  t=$(best_of batch "$memory/out" 8)
  awk -v t="$t" -v o="$one" 'BEGIN { printf "\n8 jobs, outputs in memory (/dev/shm): %.2f s, speed-up %.2f\n", t, o / t }'
fi

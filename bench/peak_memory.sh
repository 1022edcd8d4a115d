#!/usr/bin/env bash
# Peak resident memory of the full module path for 100 MB and for 1 GB of
# input: generated stream files of 100 MiB and of 1000 MiB, each read once by
# a file source. The long stream runs on across the end of its GPS week, as a
# receiver's output does.
#
#   bash bench/peak_memory.sh [BUILD_DIR] [MODEL]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
model=${2:-z12}
case $model in
  z12) type=30 ;;
  gg24) type=25 ;;
  *) echo "peak_memory: model z12 or gg24" >&2; exit 2 ;;
esac
for tool in ashtech-bench-memory ashtech-bench-stream; do
  if [[ ! -x $build/bin/$tool ]]; then
    echo "peak_memory: $build/bin/$tool missing (build with -DASHTECH_BUILD_BENCH=ON)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mib in 100 1000; do
  "$build/bin/ashtech-bench-stream" "$model" "$mib" "$work/$model.bin" > /dev/null
  "$build/bin/ashtech-bench-memory" "$work/$model.bin" 1 "$type"
done

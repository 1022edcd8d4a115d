#!/usr/bin/env bash
# Peak resident memory of the full module path for 100 MB and for 1 GB of
# input: one generated 100 MiB stream file, read once and ten times in a row
# by a file source.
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
"$build/bin/ashtech-bench-stream" "$model" 100 "$work/$model.bin" > /dev/null
for repeat in 1 10; do
  "$build/bin/ashtech-bench-memory" "$work/$model.bin" "$repeat" "$type"
done

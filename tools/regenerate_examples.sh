#!/usr/bin/env bash
# Rebuilds the bundled sample streams and their expected decoded output.
# Run after an intended change of the generator or of the decoder's output,
# then review the diff of examples/ before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target ashtech ashtech-samples ashtech_module -j"$(nproc)" >/dev/null
"$build/bin/ashtech-samples" --scenario z12 -o examples/z12_sample.bin
"$build/bin/ashtech-samples" --scenario gg24 -o examples/gg24_sample.bin
for model in z12 gg24; do
  "$build/bin/ashtech" decode --quiet --reports --format jsonl --model "$model" \
    "examples/${model}_sample.bin" > "examples/${model}_sample.expected.jsonl"
done
# RINEX 2.11 and 3.04 of the samples, with a fixed creation date.
for model in z12 gg24; do
  for version in 2 3; do
    dir="examples/rinex/${model}_v${version}"
    rm -rf "$dir"
    SOURCE_DATE_EPOCH=1700000000 "$build/bin/ashtech" rinex --model "$model" \
      --rinex-version "$version" -o "$dir" "examples/${model}_sample.bin" >/dev/null
  done
done
echo "examples regenerated" >&2

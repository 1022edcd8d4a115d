#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, several at once, and fails on
# any finding (a crash, a sanitizer report, a broken invariant, a leak, a
# time-out or too much memory). Seeds come from the message encoders, the
# bundled samples and the AC12 capture kept with the tests.
#
#   bash fuzz/run_fuzzers.sh BUILD_DIR [SECONDS] [PARALLEL] [TARGET...]
#   bash fuzz/run_fuzzers.sh build-fuzz 60          # the CI run
#   bash fuzz/run_fuzzers.sh build-fuzz 600 7       # a campaign
#
# Findings land in BUILD_DIR/fuzz-run/artifacts/<target>/; copy them to
# fuzz/regressions/<target>/ once fixed, so that the test suite replays them.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS] [PARALLEL] [TARGET...]}
seconds=${2:-60}
cores=$(nproc)
parallel=${3:-$((cores > 2 ? cores / 2 : 1))}
shift $(($# < 3 ? $# : 3))
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(decoder_z12 decoder_sca12 decoder_gg24 decoder_z18 met_sentence waas commands
    program_options rawfiles_b rawfiles_e rawfiles_s rawfiles_alm rtcm_writer
    ntrip_request)
fi

work=$build/fuzz-run
mkdir -p "$work"

# Seed files: the receiver captures kept with the tests, and the samples.
seed_files=(tests/data/captures/*.log)
for sample in examples/*.bin; do
  [[ -f $sample ]] && seed_files+=("$sample")
done
rm -rf "$work/seeds"
"$build/bin/fuzz-seeds" "$work/seeds" "${seed_files[@]}"

run_one() {
  local target=$1
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target" "$work/seeds/$target"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=25 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target" "$work/seeds/$target" $(ls -d "fuzz/regressions/$target" 2>/dev/null) \
    > "$work/$target.log" 2>&1
}

declare -A job_target=()
failed=()
# Reports how the job pid ended (status: its exit status).
finish_one() {
  local pid=$1 status=$2
  local target=${job_target[$pid]}
  unset "job_target[$pid]"
  if ((status != 0)) || [[ -n $(ls -A "$work/artifacts/$target") ]]; then
    failed+=("$target")
    echo "fuzz $target: FINDING (exit $status), see $work/$target.log" >&2
    tail -n 30 "$work/$target.log" >&2
  else
    echo "fuzz $target: $(grep -E '^(Done|stat::(average_exec_per_sec|new_units_added|peak_rss_mb))' \
      "$work/$target.log" | tr -s ' \n' ' ')" >&2
  fi
}

for target in "${targets[@]}"; do
  if [[ ! -x $build/bin/fuzz_$target ]]; then
    echo "fuzz $target: $build/bin/fuzz_$target missing" >&2
    failed+=("$target")
    continue
  fi
  while ((${#job_target[@]} >= parallel)); do
    status=0
    wait -n -p done_pid "${!job_target[@]}" || status=$?
    finish_one "$done_pid" "$status"
  done
  run_one "$target" &
  job_target[$!]=$target
done
for pid in "${!job_target[@]}"; do
  status=0
  wait "$pid" || status=$?
  finish_one "$pid" "$status"
done

if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no findings" >&2

# Shared pieces of the throughput scripts; source it after setting `runs`.
#
#   require_tools SCRIPT_NAME BUILD_DIR HINT TOOL...   exits 1 when a tool is missing
#   best_of COMMAND...                                  the shortest of `runs` runs, in s
#
# A script that defines before_each() has it called before every run, outside
# the timing.

require_tools() {
  local script=$1 build=$2 hint=$3
  shift 3
  for tool in "$@"; do
    if [[ ! -x $build/bin/$tool ]]; then
      echo "$script: $build/bin/$tool missing ($hint)" >&2
      exit 1
    fi
  done
}

best_of() {
  local best="" start end
  for ((i = 0; i < runs; ++i)); do
    if declare -F before_each > /dev/null; then before_each; fi
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" \
      'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
  done
  echo "$best"
}

# The generated stream of the throughput scripts, after `build`, `model`,
# `mib` and `core` are set: checks the tools (SCRIPT_NAME names the script in
# the message), sets `pin` (taskset on that core, when there is one), `work`
# (a temporary folder removed at the end), `input`, `bytes` and `epochs`.
generated_stream() {
  require_tools "$1" "$build" "build with -DASHTECH_BUILD_BENCH=ON" ashtech ashtech-bench-stream
  pin=()
  command -v taskset > /dev/null && pin=(taskset -c "$core")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  input=$work/$model.bin
  read -r bytes epochs < <("$build/bin/ashtech-bench-stream" "$model" "$mib" "$input")
}

# The archive of the batch rows, after `build` and `work` are set: one hour of
# generated Z-12 data recorded as a fileset, copied under the names of COUNT
# hours (a day and a half for 43) into $work/archive. Sets `batch_bytes` (of
# the B files).
hourly_archive() {  # COUNT
  local count=$1 hour_b hour_e day letter i
  "$build/bin/ashtech-bench-stream" z12 8 "$work/hour.bin" > /dev/null
  "$build/bin/ashtech" decode --quiet --model z12 --raw-period 1 --record "$work/hour" \
    "$work/hour.bin" > /dev/null
  hour_b=$(ls -S "$work"/hour/B* | head -n 1)
  hour_e=$(dirname "$hour_b")/E$(basename "$hour_b" | cut -c 2-)
  mkdir -p "$work/archive"
  for ((i = 0; i < count; ++i)); do
    day=$((100 + i / 24)) letter=$(printf "\\x$(printf %x $((65 + i % 24)))")
    cp "$hour_b" "$work/archive/BBNCH${letter}20.$day"
    [[ -f $hour_e ]] && cp "$hour_e" "$work/archive/EBNCH${letter}20.$day"
  done
  batch_bytes=$(cat "$work"/archive/B* | wc -c)
}

# What the batch is measured against: each fileset of $work/archive decoded
# by a single `ashtech decode -o FILE` run of its own on one core (CORE),
# one after another. Prints the sum of their CPU times (user + system, from
# the shell's `times`, to the millisecond: /usr/bin/time truncates each run
# to 10 ms) and their wall time, in s.
single_runs() {  # CORE
  local core=$1 start end
  rm -rf "$work/single" && mkdir -p "$work/single"
  start=$(date +%s.%N)
  # A subshell whose only children are the runs; `times` gives its children's
  # user and system time ("0m3.512s 0m0.871s" on the second line).
  (
    for b in "$work"/archive/B*; do
      taskset -c "$core" "$build/bin/ashtech" decode --quiet -o "$work/single/${b##*/}.jsonl" "$b" \
        > /dev/null
    done
    times
  ) > "$work/single.times"
  end=$(date +%s.%N)
  rm -rf "$work/single"
  awk -v s="$start" -v e="$end" 'NR == 2 {
      split($1, u, /[ms]/); split($2, k, /[ms]/)
      printf "%.3f %.3f\n", u[1] * 60 + u[2] + k[1] * 60 + k[2], e - s
    }' "$work/single.times"
}

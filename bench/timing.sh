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

#!/usr/bin/env bash
# Completes a few words with the bash completion of ashtech (and checks the
# zsh one where zsh is installed): commands, options, model names, choices,
# and file or folder names where an option takes one.
# Usage: completion_test.sh PROGRAM SOURCE_DIR
set -u
program=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out_dir"
touch "$work/out_file.bin"
PATH="$(dirname "$program"):$PATH"
# shellcheck source=/dev/null
source "$source_dir/apps/completions/ashtech.bash"

failures=0
# completes WORD... : the candidates for the last word, one a line.
completes() {  # '' stands for the empty word being completed
    COMP_WORDS=("ashtech")
    local w
    for w in "$@"; do [[ $w == "''" ]] && COMP_WORDS+=("") || COMP_WORDS+=("$w"); done
    COMP_CWORD=$#
    COMPREPLY=()
    _ashtech
    printf '%s\n' "${COMPREPLY[@]}"
}
expect() {  # expect "WORDS" WANTED [UNWANTED]
    local words=$1 wanted=$2 unwanted=${3:-}
    local got
    # shellcheck disable=SC2086
    got=$(completes $words)
    if ! grep -qx -- "$wanted" <<< "$got"; then
        echo "FAIL: 'ashtech $words' does not offer '$wanted'; offers: $(tr '\n' ' ' <<< "$got")"
        failures=$((failures + 1))
    fi
    if [[ -n $unwanted ]] && grep -qx -- "$unwanted" <<< "$got"; then
        echo "FAIL: 'ashtech $words' offers '$unwanted'"
        failures=$((failures + 1))
    fi
}

expect "r" rinex decode
expect "r" replay
expect "help q" qc
expect "rinex --rinex-p" --rinex-period --period
expect "qc --cl" --clock-steps
expect "log --ma" --mask
expect "decode --model nd" nd2204 z12
expect "decode --model ''" uz12
expect "decode --format ''" jsonl
expect "rinex --rinex-version ''" 3
expect "rinex -o $work/out" "$work/out_dir" "$work/out_file.bin"
expect "qc $work/out" "$work/out_file.bin"
expect "decode -o $work/out_f" "$work/out_file.bin"

if command -v zsh > /dev/null; then
    zsh -n "$source_dir/apps/completions/_ashtech" || {
        echo "FAIL: the zsh completion does not parse"
        failures=$((failures + 1))
    }
    # The completion function with the completion system's builtins stood in
    # for: what it would offer for "ashtech decode --model nd" and "rinex -o".
    zsh_offers() {
        PATH="$PATH" zsh -f -c '
            compadd() { [[ $1 == -a ]] && print -rl -- "${(@P)2}"; }
            _files() { print -r -- "<files $*>"; }
            words=("ashtech" "${(@)argv}"); CURRENT=${#words}
            source "$0"' "$source_dir/apps/completions/_ashtech" "$@"
    }
    if ! zsh_offers decode --model nd | grep -qx nd2204; then
        echo "FAIL: zsh: 'ashtech decode --model nd' does not offer nd2204"
        failures=$((failures + 1))
    fi
    if ! zsh_offers rinex -o "" | grep -qx "<files -/>"; then
        echo "FAIL: zsh: 'ashtech rinex -o' does not complete folders"
        failures=$((failures + 1))
    fi
else
    echo "zsh is not installed: the zsh completion is not checked"
fi
((failures == 0)) && echo "completion: all words completed as expected"
exit $((failures > 0))

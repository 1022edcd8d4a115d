# bash completion of ashtech: commands, options, model names and choices, as
# the program itself lists them (ashtech help --complete), and file and folder
# names where the option takes one.
_ashtech() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local program=${COMP_WORDS[0]}
    local candidates
    candidates=$("$program" help --complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null) || return
    COMPREPLY=()
    local word
    while IFS= read -r word; do
        case $word in
            __FILE__) mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur") ;;
            __DIR__) mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur") ;;
            ?*) COMPREPLY+=("$word") ;;
        esac
    done <<< "$candidates"
}
complete -o filenames -F _ashtech ashtech

# bash completion for quillomat-cli
# The commands and their options are read from the program's own --help, so they cannot drift
# from what the installed program accepts; each command's list is read once per shell.

_quillomat_cli_help()
{
    local cache="_quillomat_cli_help_${1//-/_}"
    if [[ -z ${!cache+set} ]]; then
        printf -v "$cache" '%s' "$("${2:-quillomat-cli}" $1 --help 2>/dev/null)"
    fi
    printf '%s\n' "${!cache}"
}

_quillomat_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]}

    if ((COMP_CWORD == 1)); then
        local commands
        commands=$(_quillomat_cli_help "" "$program" | awk '/^Commands:/ {on = 1; next} on && NF {print $1}')
        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
        return
    fi

    local command=${COMP_WORDS[1]} help
    help=$(_quillomat_cli_help "$command" "$program")
    [[ -n $help ]] || return

    # An option that takes a value: complete file names where the value is a file.
    local value
    value=$(awk -v option="$prev" '$1 == option && $2 ~ /^</ {print $2; exit}' <<<"$help")
    if [[ -n $value ]]; then
        if [[ $value == *[Ff]ile* || $value == "<F>" || $value == *.xlsx* ]]; then
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local options
        options=$(awk '$1 ~ /^--/ && $1 != "--help-all" {print $1} $1 ~ /^-h,/ {print $2}' <<<"$help" | tr -d ,)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    fi
}
complete -F _quillomat_cli quillomat-cli

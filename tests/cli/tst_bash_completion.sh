#!/usr/bin/env bash
# The bash completion of orvelle-cli, driven as bash drives it, against the built program.
#   tst_bash_completion.sh <orvelle-cli> <completion script>
set -uo pipefail
cli=$1
source "$2"

failures=0
# complete WORD... -> the completions of the last word, sorted, on one line
complete_words() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _orvelle_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}
expect() {
    local got
    got=$(complete_words "${@:2}")
    if [ "$got" != "$1" ]; then
        echo "FAIL: completing '${*:2}' gave '$got', expected '$1'"
        failures=$((failures + 1))
    fi
}

expect "check" ch
expect "add agenda ask" a
expect "--help" --h
expect "--date --documents --today" agenda --
expect "--now" parse --
expect "" parse --now 2025
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/docs"
touch "$scratch/backup.json"
expect "$scratch/docs" check --documents "$scratch/d"
expect "$scratch/backup.json" import "$scratch/b"
expect "--documents --format --replace" import --
expect "$scratch/backup.json" import --replace "$scratch/b"
expect "" import --format "$scratch/b"

[ $failures -eq 0 ] && echo "PASS" || exit 1

#!/usr/bin/env bash
# Fails when docs/design.md or README.md names a file, folder or code name
# that is not in the tree, so that the maps cannot go stale unnoticed.
#
# What is checked, in the text between backticks (and, in fenced code
# blocks, the first word of each line):
#   - a word that starts with one of the tree's top folders and a slash
#     (`driver/passes.cpp`, `tests/e2e/`, `ui/progress_status.*`): that path,
#     as a glob, matches a file or folder;
#   - a whole code span that is a file name with a source extension and no
#     folder (`wait_until.h`, `rig.*`): some file of the tree has that name;
#   - a code name: a word of a span that has an underscore between letters
#     or digits (`walk_removal_entries`, `not_running`, `SETUP_CUT_AT`), a
#     small letter followed by a capital (`FolderSources`, `asInvoker`), is
#     a k-constant (`kNoRoomGroup`), or is a part of `A::B`: it must be a
#     word of some source, script, CMake or resource file of the tree (the
#     two maps themselves not counted). So a name the maps give is one the
#     code, the build or the scripts use.
# And every top folder that holds code (.h, .cpp) has a row of its own, its
# name in backticks in the first column, in design.md's "Where is" table.
# Left alone: words without those marks (`slow`, `Package`, `Debugger`),
# words that end in an underscore (`GTEST_*`), program and file names with
# other extensions (`SETUP.EXE`, `SETUP.ZMS`), switches (`--setup-exe=`),
# registry paths (what follows a backslash), text in angle brackets
# (`<InternalName>`), and paths under a folder the tree does not hold
# (`build/mingw`).
set -euo pipefail
cd "$(dirname "$0")/.."

maps=(docs/design.md README.md)
if files=$(git ls-files -co --exclude-standard 2>/dev/null) && [ -n "$files" ]; then :; else
    files=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
mapfile -t tree < <(grep -v '^build/' <<<"$files")
declare -A top_folders=() base_names=()
for f in "${tree[@]}"; do
    [[ $f == */* ]] && top_folders[${f%%/*}]=1
    base_names[${f##*/}]=1
done
# Every word of the code the names may refer to.
words=$(printf '%s\n' "${tree[@]}" | grep -E '\.(h|cpp|sh|cmake|txt|in|py|json|rc)$|^\.ci/' \
        | grep -vxF -e docs/design.md -e README.md | tr '\n' '\0' \
        | xargs -0 grep -ohE '[A-Za-z_][A-Za-z0-9_]*' 2>/dev/null | sort -u)
declare -A known=()
while IFS= read -r w; do known[$w]=1; done <<<"$words"

status=0
checked_paths=0 checked_names=0
missing() { echo "$1: the $2 $3 is not in the tree"; status=1; }

# check_path MAP LINE WORD
check_path() {
    local word=$1 found=0
    checked_paths=$((checked_paths + 1))
    word=${word%%[,;:)]}
    shopt -s nullglob dotglob
    local matches=($word)
    shopt -u nullglob dotglob
    [ ${#matches[@]} -gt 0 ] && [ -e "${matches[0]}" ] && found=1
    [ $found = 1 ] || missing "$map:$line" path "$word"
}

check_base_name() {
    local pattern=$1 name
    checked_paths=$((checked_paths + 1))
    for name in "${!base_names[@]}"; do
        # shellcheck disable=SC2053
        [[ $name == $pattern ]] && return 0
    done
    missing "$map:$line" "file name" "$pattern"
}

check_span() {
    local span=$1 word token
    # Registry paths and placeholders are not code.
    span=$(sed -E 's/<[^>]*>//g; s/\\[^ ]*//g' <<<"$span")
    for word in $span; do
        local top=${word%%/*}
        if [ -n "$top" ] && [ "$top" != "$word" ] && [ -n "${top_folders[$top]-}" ]; then
            check_path "$word"
        fi
    done
    if [[ $span =~ ^[A-Za-z0-9_-]+\.(\*|h|cpp|sh|cmake|py|in|md|json|txt)$ ]]; then
        check_base_name "$span"
    fi
    # Code names; the words of paths and file names are theirs.
    for token in $(tr ' ' '\n' <<<"$span" | grep -vE '/|\.[A-Za-z*]' | grep -oE '[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*' || true); do
        local part
        checked_names=$((checked_names + 1))
        if [[ $token == *::* ]]; then
            for part in ${token//::/ }; do
                [ -n "${known[$part]-}" ] || missing "$map:$line" name "$part (in $token)"
            done
        elif [[ $token != *_ && ( $token =~ [A-Za-z0-9]_[A-Za-z] || $token =~ [a-z][A-Z] || $token =~ ^k[A-Z][a-z] ) ]]; then
            [ -n "${known[$token]-}" ] || missing "$map:$line" name "$token"
        else
            checked_names=$((checked_names - 1))
        fi
    done
}

for map in "${maps[@]}"; do
    line=0
    fenced=0
    while IFS= read -r text; do
        line=$((line + 1))
        if [[ $text == '```'* ]]; then fenced=$((1 - fenced)); continue; fi
        if [ $fenced = 1 ]; then
            first=${text%% *}
            top=${first%%/*}
            [ -n "$top" ] && [ "$top" != "$first" ] && [ -n "${top_folders[$top]-}" ] && check_path "$first"
            continue
        fi
        rest=$text
        while [[ $rest == *'`'*'`'* ]]; do
            rest=${rest#*\`}
            check_span "${rest%%\`*}"
            rest=${rest#*\`}
        done
    done <"$map"
done

# Every folder of code has its row in design.md's "Where is" table.
rooms=$(sed -n '/^## Where is/,/^## /p' docs/design.md | grep '^| ' | cut -d'|' -f2)
for folder in $(printf '%s\n' "${tree[@]}" | grep -E '^[^/]+/.*\.(h|cpp)$' | cut -d/ -f1 | sort -u); do
    grep -qF "\`$folder/\`" <<<"$rooms" || { echo "docs/design.md: the \"Where is\" table has no row for $folder/"; status=1; }
done

[ $status -eq 0 ] && echo "map_names_exist: the $checked_paths paths and $checked_names code names of ${maps[*]} are in the tree"
exit $status

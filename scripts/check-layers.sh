#!/usr/bin/env bash
# Fails when a product file includes a header of a layer above its own: the
# driver sits on top and nothing below may reach up to it, and the platform
# layer sits at the bottom and includes only itself. Each folder lists the
# folders it may include from; docs/design.md shows the same table, and the
# check fails when the two differ.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [platform]="platform"
    [base]="base platform"
    [package]="package base platform"
    [registration]="registration package base platform"
    [ui]="ui base platform resources"
    [transfer]="transfer ui package base platform resources"
    [checker]="checker package registration base platform"
    [driver]="driver transfer ui registration package base platform resources"
)

status=0
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
        [ -n "$header" ] || continue
        top=${header%%/*}
        [ "$top" = "$header" ] && continue  # a header beside the file
        if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
            echo "$file:$line: $folder/ must not include $header"
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
done
# The table of docs/design.md, between its two layer markers.
declare -A documented=()
while IFS='|' read -r _ folder includes _; do
    folder=$(echo "$folder" | tr -d '` ')
    [ -n "$folder" ] && [ "$folder" != Folder ] && [[ "$folder" != -* ]] || continue
    documented[$folder]=$(echo $includes)
done < <(sed -n '/<!-- layers:/,/<!-- end of layers -->/p' docs/design.md | grep '^|')
for folder in $(printf '%s\n' "${!allowed[@]}" "${!documented[@]}" | sort -u); do
    if [ "${allowed[$folder]-}" != "${documented[$folder]-}" ]; then
        echo "docs/design.md: $folder/ may include from \"${documented[$folder]-}\", this check says \"${allowed[$folder]-}\""
        status=1
    fi
done

[ $status -eq 0 ] && echo "layering: every include points down, as docs/design.md shows"
exit $status

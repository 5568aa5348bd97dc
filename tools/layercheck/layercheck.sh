#!/usr/bin/env bash
# Layer check: fails when a file of a layer includes a header of a layer it may not include.
#
#   layercheck.sh <source folder>
#
# The layers and what each may include come from the layer table of docs/architecture.md (rows
# "| name | `src/<folder>/` | library | may include | holds |"). Checked: every file under
# src/<folder>/ and autotests/<folder>/ of each layer; an include "<folder>/..." names the layer of
# that folder. Includes of the file's own layer, of no layer (Qt, "testsupport.h", ...) and of a
# layer its row lists are allowed; any other is reported as "file:line: ...".
set -u
root=${1:-.}
table="$root/docs/architecture.md"
[ -f "$table" ] || { echo "layercheck: $table not found" >&2; exit 2; }

declare -A allowed=()
layers=()
while IFS='|' read -r _ name folder _lib may _rest; do
    folder=$(echo "$folder" | tr -d ' `')
    [[ $folder =~ ^src/([a-z0-9_]+)/?$ ]] || continue
    layer=${BASH_REMATCH[1]}
    layers+=("$layer")
    allowed[$layer]=" $(echo "$may" | tr ',`' '  ' | tr -s ' ' | sed 's/[–-]//g') "
done < <(grep -E '^\|' "$table")
[ ${#layers[@]} -gt 0 ] || { echo "layercheck: no layer table in $table" >&2; exit 2; }

declare -A known=()
for l in "${layers[@]}"; do known[$l]=1; done

bad=0
checked=0
for layer in "${layers[@]}"; do
    for dir in "$root/src/$layer" "$root/autotests/$layer"; do
        [ -d "$dir" ] || continue
        while IFS= read -r -d '' file; do
            checked=$((checked + 1))
            while IFS=: read -r line text; do
                header=$(echo "$text" | sed -E 's/.*"([^"]+)".*/\1/')
                target=${header%%/*}
                [ "$target" != "$header" ] || continue
                [ -n "${known[$target]:-}" ] || continue
                [ "$target" = "$layer" ] && continue
                [[ ${allowed[$layer]} == *" $target "* ]] && continue
                echo "${file#$root/}:$line: layer $layer includes \"$header\" of layer $target (may include:$(printf " %s" ${allowed[$layer]}))"
                bad=$((bad + 1))
            done < <(grep -nE '^[[:space:]]*#[[:space:]]*(include|if|elif).*"[^"]+"' "$file")
        done < <(find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) -print0)
    done
done

if [ $bad -gt 0 ]; then
    echo "layercheck: $bad include(s) against the layer order of docs/architecture.md"
    exit 1
fi
echo "layercheck: $checked files of ${#layers[@]} layers, no include against the layer order"

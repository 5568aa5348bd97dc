#!/usr/bin/env bash
# Layer check: fails when a layer includes, links or calls a layer it may not.
#
#   layercheck.sh <source folder> [<libraries file> [<nm>]]
#
# The layers and what each may include come from the layer table of docs/architecture.md (rows
# "| name | `src/<folder>/` | `library` | may include | holds |").
#
# Includes: every file under src/<folder>/, autotests/<folder>/ and autotests/support/<folder>/
# of each layer; an include "<folder>/..." names the layer of that folder, and an include of a
# bare name that is a file of autotests/support/<folder>/ names that layer too. Includes of the
# file's own layer, of no layer (Qt, ...) and of a layer its row lists are allowed.
#
# With a libraries file (lines "<library> <file of the built library> <station libraries it
# links>...", written by the build: tools/layercheck/CMakeLists.txt), also:
#   links:   a layer's library links only libraries of the layers its row lists, and each of
#            them it uses (includes a header of that layer or calls one of its symbols);
#   symbols: no undefined symbol of a layer's library (nm) is defined only in libraries of layers
#            its row does not list: an upward call, which a static library would link whenever
#            the upper object is in the program, is refused here.
# Every finding is reported as one line; the exit status is 1 if there is any, 2 on bad input.
set -u
root=${1:-.}
libraries=${2:-}
nm=${3:-nm}
table="$root/docs/architecture.md"
[ -f "$table" ] || { echo "layercheck: $table not found" >&2; exit 2; }

declare -A allowed=()   # layer -> " may include ... "
declare -A library=()   # layer -> library name
declare -A layer_of=()  # library name -> layer
layers=()
while IFS='|' read -r _ name folder lib may _rest; do
    folder=$(echo "$folder" | tr -d ' `')
    [[ $folder =~ ^src/([a-z0-9_]+)/?$ ]] || continue
    layer=${BASH_REMATCH[1]}
    layers+=("$layer")
    allowed[$layer]=" $(echo "$may" | tr ',`' '  ' | tr -s ' ' | sed 's/[–-]//g') "
    lib=$(echo "$lib" | tr -d ' `')
    library[$layer]=$lib
    layer_of[$lib]=$layer
done < <(grep -E '^\|' "$table")
[ ${#layers[@]} -gt 0 ] || { echo "layercheck: no layer table in $table" >&2; exit 2; }

declare -A known=()
for l in "${layers[@]}"; do known[$l]=1; done

# may <layer> <other>: whether the row of <layer> lists <other>.
may() { [[ ${allowed[$1]} == *" $2 "* ]]; }
# The layers the row of <layer> lists, for a message.
listed() { [ -n "${allowed[$1]// /}" ] && printf " %s" ${allowed[$1]} || echo " none"; }

# The test helpers of a layer (autotests/support/<layer>/) are included by bare name.
declare -A support_layer=()
for l in "${layers[@]}"; do
    [ -d "$root/autotests/support/$l" ] || continue
    while IFS= read -r -d '' f; do
        support_layer[$(basename "$f")]=$l
    done < <(find "$root/autotests/support/$l" -type f -name '*.h' -print0)
done

bad=0
checked=0
declare -A includes=()  # "layer other" -> 1 when a file of src/<layer>/ includes a header of <other>
for layer in "${layers[@]}"; do
    for dir in "$root/src/$layer" "$root/autotests/$layer" "$root/autotests/support/$layer"; do
        [ -d "$dir" ] || continue
        while IFS= read -r -d '' file; do
            checked=$((checked + 1))
            while IFS=: read -r line text; do
                header=$(echo "$text" | sed -E 's/.*"([^"]+)".*/\1/')
                target=${header%%/*}
                if [ "$target" = "$header" ]; then
                    target=${support_layer[$header]:-}
                    [ -n "$target" ] || continue
                fi
                [ -n "${known[$target]:-}" ] || continue
                [ "$target" = "$layer" ] && continue
                [ "$dir" = "$root/src/$layer" ] && includes["$layer $target"]=1
                may "$layer" "$target" && continue
                echo "${file#$root/}:$line: layer $layer includes \"$header\" of layer $target (may include:$(listed "$layer"))"
                bad=$((bad + 1))
            done < <(grep -nE '^[[:space:]]*#[[:space:]]*(include|if|elif).*"[^"]+"' "$file")
        done < <(find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) -print0)
    done
done
# Test helpers outside a layer's folder would be on no layer's include path.
while IFS= read -r -d '' file; do
    echo "${file#$root/}: a test helper of no layer (it goes into autotests/support/<layer>/)"
    bad=$((bad + 1))
done < <(find "$root/autotests/support" -maxdepth 1 -type f -print0 2>/dev/null)

linked=0
if [ -n "$libraries" ]; then
    [ -f "$libraries" ] || { echo "layercheck: $libraries not found" >&2; exit 2; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    declare -A links=()
    while read -r lib file rest; do
        [ -n "$lib" ] || continue
        l=${layer_of[$lib]:-}
        [ -n "$l" ] || { echo "layercheck: $libraries: $lib is the library of no layer of the table" >&2; exit 2; }
        [ -f "$file" ] || { echo "layercheck: $file ($lib) not found: build first" >&2; exit 2; }
        links[$l]=" $rest "
        # Defined symbols (global, weak ones too), all and strong only; undefined ones with the
        # object that needs them.
        "$nm" -g --defined-only "$file" | awk 'NF == 3 { print $3 }' | sort -u >"$work/$l.def"
        "$nm" -g --defined-only "$file" | awk 'NF == 3 && $2 ~ /^[TDBRGS]$/ { print $3 }' | sort -u >"$work/$l.strong"
        "$nm" -A -u "$file" | awk '$(NF-1) == "U" { o = $1; sub(/:$/, "", o); sub(/^.*:/, "", o); print $NF, o }' \
            | sort -u >"$work/$l.und"
        linked=$((linked + 1))
    done <"$libraries"
    for layer in "${layers[@]}"; do
        [ -f "$work/$layer.und" ] || { echo "layercheck: no library of layer $layer in $libraries" >&2; exit 2; }
    done

    for layer in "${layers[@]}"; do
        # What this layer's library needs from elsewhere.
        awk 'NR == FNR { d[$1] = 1; next } !($1 in d)' "$work/$layer.def" "$work/$layer.und" >"$work/need"
        # Defined where this layer may reach: its own library and those of the layers it may use.
        : >"$work/reach"
        for other in "${layers[@]}"; do
            may "$layer" "$other" && cat "$work/$other.def" >>"$work/reach"
        done
        for other in "${layers[@]}"; do
            [ "$other" = "$layer" ] && continue
            # Symbols: needed, defined in <other>, defined nowhere this layer may reach.
            if ! may "$layer" "$other"; then
                while read -r sym obj; do
                    echo "${library[$layer]}($obj): layer $layer calls $(echo "$sym" | c++filt), defined only in layer $other (may use:$(listed "$layer"))"
                    bad=$((bad + 1))
                done < <(awk 'FILENAME == ARGV[1] { r[$1] = 1; next } FILENAME == ARGV[2] { o[$1] = 1; next }
                              ($1 in o) && !($1 in r)' "$work/reach" "$work/$other.def" "$work/need")
            fi
            uses=
            if [ -n "${includes["$layer $other"]:-}" ] \
               || awk 'NR == FNR { s[$1] = 1; next } ($1 in s) { f = 1; exit } END { exit !f }' "$work/$other.strong" "$work/need"; then
                uses=1
            fi
            # Links: only layers the row lists, each of them used.
            if [[ ${links[$layer]} == *" ${library[$other]} "* ]]; then
                if ! may "$layer" "$other"; then
                    echo "${library[$layer]}: layer $layer links ${library[$other]} of layer $other (may link:$(listed "$layer"))"
                    bad=$((bad + 1))
                elif [ -z "$uses" ]; then
                    echo "${library[$layer]}: layer $layer links ${library[$other]} but uses nothing of layer $other"
                    bad=$((bad + 1))
                fi
            elif [ -n "$uses" ] && may "$layer" "$other"; then
                echo "${library[$layer]}: layer $layer uses layer $other but does not link ${library[$other]}"
                bad=$((bad + 1))
            fi
        done
    done
fi

if [ $bad -gt 0 ]; then
    echo "layercheck: $bad finding(s) against the layer order of docs/architecture.md"
    exit 1
fi
if [ -n "$libraries" ]; then
    echo "layercheck: $checked files and $linked libraries of ${#layers[@]} layers, nothing against the layer order"
else
    echo "layercheck: $checked files of ${#layers[@]} layers, no include against the layer order"
fi

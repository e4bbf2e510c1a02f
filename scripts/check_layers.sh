#!/usr/bin/env bash
# Checks that no module includes or links a module above it. The order is the one the root
# CMakeLists.txt adds the modules in ("foreach(module data numbers captions ...)"): each module
# may include its own headers and those of the modules before it, and its CMake files may link
# only the targets that it and the modules before it define. Usage: scripts/check_layers.sh [TREE] (default: this
# project). Prints every offending include and link and exits 1 when there is one; needs no build.
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}

order_line=$(grep -E '^[[:space:]]*foreach\(module[[:space:]]' "$tree/CMakeLists.txt" | head -n 1 || true)
if [ -z "$order_line" ]; then
    echo "check_layers.sh: $tree/CMakeLists.txt names no module order (foreach(module ...))" >&2
    exit 2
fi
read -r -a modules <<<"$(echo "$order_line" | sed -E 's/^[[:space:]]*foreach\(module[[:space:]]+//; s/\).*//')"

# One pass over every include of every module; an include of a folder that is no module (a file
# beside the includer) is not checked.
report=$(
    for module in "${modules[@]}"; do
        [ -d "$tree/$module" ] || continue
        grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$tree/$module" \
            --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' |
            sed "s|^|$module:|" || true
    done | awk -v order="${modules[*]}" -v tree="$tree/" '
        BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
        {
            module = $0; sub(/:.*/, "", module)
            rest = substr($0, length(module) + 2)
            included = rest; sub(/^[^"]*"/, "", included); sub(/\/.*/, "", included)
            if (!(included in rank) || rank[included] <= rank[module]) next
            split(rest, parts, ":")
            file = parts[1]; if (index(file, tree) == 1) file = substr(file, length(tree) + 1)
            printf "%s:%s: %s includes %s, which comes after it\n", file, parts[2], module, included
        }'
)

# The targets each module's CMake files define ("D module target") and link ("L module target
# file:line"); a target_link_libraries call may span several lines.
link_report=$(
    for module in "${modules[@]}"; do
        [ -d "$tree/$module" ] || continue
        find "$tree/$module" -name CMakeLists.txt | sort | while read -r file; do
            awk -v module="$module" -v file="${file#"$tree/"}" '
                { line = $0; sub(/#.*/, "", line) }
                match(line, /add_(library|executable)\([A-Za-z0-9_-]+/) {
                    name = substr(line, RSTART, RLENGTH); sub(/.*\(/, "", name)
                    print "D", module, name
                }
                line ~ /target_link_libraries\(/ { linking = 1; at = FNR; sub(/.*target_link_libraries\(/, "", line) }
                linking {
                    rest = line
                    while (match(rest, /[A-Za-z0-9_:-]+/)) {
                        print "L", module, substr(rest, RSTART, RLENGTH), file ":" at
                        rest = substr(rest, RSTART + RLENGTH)
                    }
                    if (line ~ /\)/) linking = 0
                }' "$file"
        done
    done | awk -v order="${modules[*]}" '
        BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
        $1 == "D" { owner[$3] = $2; next }
        { links[++count] = $0 }
        END {
            for (i = 1; i <= count; ++i) {
                split(links[i], part, " ")
                target = part[3]
                if (!(target in owner) || rank[owner[target]] <= rank[part[2]]) continue
                printf "%s: %s links %s, which %s defines after it\n", part[4], part[2], target, owner[target]
            }
        }'
)

status=0
if [ -n "$report" ]; then
    echo "$report"
    status=1
fi
if [ -n "$link_report" ]; then
    echo "$link_report"
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "check_layers.sh: ${#modules[@]} modules in order (${modules[*]}), no include or link goes up"
fi
exit "$status"

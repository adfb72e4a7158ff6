#!/usr/bin/env bash
# Rooms depend only downwards. Reads the #include lines of src/, companions/ and tools/ and fails, naming
# file and line, when a room includes a room above it.
#   core, resources < platform < run < definition < log < engine = system = checks < ui < startup
# The companions and the package builder are programs of their own: they may use the rooms up to the
# engine's level, never the windows or start-up of the setup program.
set -euo pipefail
cd "$(dirname "$0")/.."

level_of() {
    case "$1" in
    core | resources) echo 0 ;;
    platform) echo 1 ;;
    run) echo 2 ;;
    definition) echo 3 ;;
    log) echo 4 ;;
    engine | system | checks) echo 5 ;;
    ui) echo 6 ;;
    startup) echo 7 ;;
    companions | tools) echo 5 ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    case "$file" in
    src/*) room=${file#src/}; room=${room%%/*} ;;
    companions/*) room=companions ;;
    tools/*) room=tools ;;
    esac
    own=$(level_of "$room")
    if [ -z "$own" ]; then
        echo "check-layers: $file: room '$room' has no place in the order (add it to scripts/check-layers.sh)" >&2
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        included=${target%%/*}
        other=$(level_of "$included")
        [ -n "$other" ] || continue
        if [ "$other" -gt "$own" ]; then
            echo "$file:$line: room '$room' includes \"$target\" from '$included', a room above it" >&2
            status=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(git ls-files --cached --others --exclude-standard 'src/*' 'companions/*' 'tools/*' | grep -E '\.(h|hpp|cpp|c|rc)$')

if [ "$status" -eq 0 ]; then
    echo "check-layers: every room depends only downwards"
fi
exit "$status"

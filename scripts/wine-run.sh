#!/usr/bin/env bash
# Runs a Windows program of ours in the test prefix made by wine-prefix.sh.
set -euo pipefail
source "$(dirname "$0")/lib/wine-env.sh"
if [ ! -d "$WINEPREFIX" ]; then
    echo "no Wine prefix at $WINEPREFIX: run scripts/wine-prefix.sh setup first" >&2
    exit 2
fi
# The prefix's display; none for a headless prefix, whose programs draw with the null driver.
display=$(cat "$ZEV_WINE_ROOT/display" 2>/dev/null || true)
if [ -n "$display" ]; then
    export DISPLAY=$display
else
    unset DISPLAY
fi
# Wine's own trace lines (WINEDEBUG in a program's environment) go to the standard error the programs
# inherit: a test that reads them names a file for it.
if [ -n "${ZEV_WINE_STDERR:-}" ]; then
    exec $ZEV_WINE "$@" 2>>"$ZEV_WINE_STDERR"
fi
exec $ZEV_WINE "$@"

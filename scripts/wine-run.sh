#!/usr/bin/env bash
# Runs a Windows program of ours in the test prefix made by wine-prefix.sh.
set -euo pipefail
source "$(dirname "$0")/lib/wine-env.sh"
if [ ! -d "$WINEPREFIX" ]; then
    echo "no Wine prefix at $WINEPREFIX: run scripts/wine-prefix.sh setup first" >&2
    exit 2
fi
export DISPLAY=$(cat "$ZEV_WINE_ROOT/display" 2>/dev/null || echo "$ZEV_XVFB_DISPLAY")
exec $ZEV_WINE "$@"

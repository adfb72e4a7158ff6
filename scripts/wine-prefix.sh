#!/usr/bin/env bash
# Creates a fresh Wine prefix (and the X display the tests draw on) or tears them down.
#   wine-prefix.sh setup     fresh prefix, Windows 10, display started, wineserver kept running
#   wine-prefix.sh cleanup   wineserver and display stopped
set -euo pipefail
source "$(dirname "$0")/lib/wine-env.sh"

start_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
        echo "$DISPLAY" > "$ZEV_WINE_ROOT/display"
        return
    fi
    local display=$ZEV_XVFB_DISPLAY
    if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
        nohup Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$ZEV_WINE_ROOT/xvfb.log" 2>&1 &
        echo $! > "$ZEV_WINE_ROOT/xvfb.pid"
        for _ in $(seq 50); do
            xdpyinfo -display "$display" >/dev/null 2>&1 && break
            sleep 0.1
        done
    fi
    echo "$display" > "$ZEV_WINE_ROOT/display"
}

case "${1:-}" in
setup)
    if [ -d "$WINEPREFIX" ]; then
        WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
        rm -rf "$ZEV_WINE_ROOT"
    fi
    mkdir -p "$HOME" "$ZEV_WINE_ROOT"
    start_display
    export DISPLAY=$(cat "$ZEV_WINE_ROOT/display")
    # Output to files: Wine's services keep inherited pipes open.
    $ZEV_WINE wineboot -i >"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    $ZEV_WINE winecfg /v win10 >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    reg="$ZEV_WINE C:\\windows\\system32\\reg.exe"
    # Keys a real Windows always has and a fresh prefix lacks.
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /reg:32 /f >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /reg:32 /f >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /reg:64 /f >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    # No window manager runs on the test display: Wine draws the window frames itself.
    $reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    wineserver -w
    # One long-lived server for the whole run, and a first program so that the services are up.
    nohup wineserver -p >/dev/null 2>&1 &
    $ZEV_WINE cmd /c exit 0 >>"$ZEV_WINE_ROOT/wineboot.log" 2>&1
    ;;
cleanup)
    wineserver -k 2>/dev/null || true
    if [ -f "$ZEV_WINE_ROOT/xvfb.pid" ]; then
        kill "$(cat "$ZEV_WINE_ROOT/xvfb.pid")" 2>/dev/null || true
        rm -f "$ZEV_WINE_ROOT/xvfb.pid"
    fi
    ;;
*)
    echo "usage: $0 setup|cleanup" >&2
    exit 2
    ;;
esac

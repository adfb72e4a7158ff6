#!/usr/bin/env bash
# Creates a fresh Wine prefix (and the X display the tests draw on) or tears them down. The prefix lives
# in ZEV_WINE_ROOT (see lib/wine-env.sh).
#   wine-prefix.sh setup              fresh prefix, Windows 10, display started, wineserver kept running
#                                     (ZEV_XVFB_SCREEN gives the display's size, 1024x768x24 by default)
#   wine-prefix.sh setup --headless   the same without a display: Wine's null graphics driver
#   wine-prefix.sh cleanup            wineserver and display stopped
set -euo pipefail
source "$(dirname "$0")/lib/wine-env.sh"

# Starts an Xvfb of our own (on a free display number unless ZEV_XVFB_DISPLAY names one) unless DISPLAY
# already works, and writes the display to use into $ZEV_WINE_ROOT/display. A display that does not
# come up ends the run: every window test would fail later, and less clearly.
start_display() {
    local display=${DISPLAY:-}
    if [ -n "$display" ] && xdpyinfo -display "$display" >/dev/null 2>&1; then
        echo "$display" >"$ZEV_WINE_ROOT/display"
        return
    fi
    display=$ZEV_XVFB_DISPLAY
    if [ -n "$display" ] && xdpyinfo -display "$display" >/dev/null 2>&1; then
        echo "$display" >"$ZEV_WINE_ROOT/display"
        return
    fi
    local log=$ZEV_WINE_ROOT/xvfb.log number=$ZEV_WINE_ROOT/xvfb.number
    : >"$number"
    # Xvfb writes the display number to descriptor 3 once it accepts connections.
    nohup Xvfb $display -displayfd 3 -screen 0 "${ZEV_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$number" >"$log" 2>&1 &
    local pid=$!
    echo "$pid" >"$ZEV_WINE_ROOT/xvfb.pid"
    for _ in $(seq 100); do
        if [ -s "$number" ]; then
            display=:$(head -1 "$number")
            xdpyinfo -display "$display" >/dev/null 2>&1 && break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$number" ] || ! xdpyinfo -display "$display" >/dev/null 2>&1; then
        kill "$pid" 2>/dev/null || true
        rm -f "$ZEV_WINE_ROOT/xvfb.pid"
        echo "wine-prefix: the X display did not come up (Xvfb ${display:-on a free display number});" \
            "no window test can run. Xvfb said:" >&2
        sed 's/^/    /' "$log" >&2
        exit 1
    fi
    echo "$display" >"$ZEV_WINE_ROOT/display"
}

# Stops the Xvfb this prefix started, if it still runs.
stop_display() {
    local pid_file=$ZEV_WINE_ROOT/xvfb.pid
    [ -f "$pid_file" ] || return 0
    local pid
    pid=$(cat "$pid_file")
    if [ "$(ps -o comm= -p "$pid" 2>/dev/null || true)" = Xvfb ]; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$pid_file"
}

case "${1:-}" in
setup)
    headless=0
    case "${2:-}" in
    "") ;;
    --headless) headless=1 ;;
    *)
        echo "usage: $0 setup [--headless] | cleanup" >&2
        exit 2
        ;;
    esac
    log=$ZEV_WINE_ROOT/wineboot.log
    trap 'echo "wine-prefix: setting up the prefix failed (line $LINENO)" >&2; [ ! -f "$log" ] || tail -20 "$log" >&2' ERR
    if [ -d "$WINEPREFIX" ]; then
        WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
    fi
    stop_display
    rm -rf "$ZEV_WINE_ROOT"
    mkdir -p "$HOME" "$ZEV_WINE_ROOT"
    if [ $headless = 1 ]; then
        : >"$ZEV_WINE_ROOT/display"
        unset DISPLAY
    else
        start_display
        export DISPLAY=$(cat "$ZEV_WINE_ROOT/display")
    fi
    # Output to files: Wine's services keep inherited pipes open.
    $ZEV_WINE wineboot -i >"$log" 2>&1
    $ZEV_WINE winecfg /v win10 >>"$log" 2>&1
    reg="$ZEV_WINE C:\\windows\\system32\\reg.exe"
    # Keys a real Windows always has and a fresh prefix lacks.
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /reg:32 /f >>"$log" 2>&1
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /reg:32 /f >>"$log" 2>&1
    $reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' /reg:64 /f >>"$log" 2>&1
    if [ $headless = 1 ]; then
        # No display: Wine's null graphics driver lets GUI programs run without one.
        $reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >>"$log" 2>&1
    else
        # No window manager runs on the test display: Wine draws the window frames itself.
        $reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1
    fi
    wineserver -w
    # One long-lived server for the whole run, and a first program so that the services are up.
    nohup wineserver -p >/dev/null 2>&1 &
    $ZEV_WINE cmd /c exit 0 >>"$log" 2>&1
    ;;
cleanup)
    wineserver -k 2>/dev/null || true
    stop_display
    ;;
*)
    echo "usage: $0 setup [--headless] | cleanup" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The demo: builds the x64 setup program, makes a small demo package, installs it silently under Wine
# in a throwaway prefix, and shows the exit code, the installed files and the installation log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh

cmake --preset win-x64 >/dev/null
cmake --build --preset win-x64 -j "$(nproc)" >/dev/null

scratch=$(mktemp -d /tmp/zev-demo.XXXXXX)
export ZEV_WINE_ROOT=$scratch/wine
trap './scripts/wine-prefix.sh cleanup >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
echo "== making a throwaway Wine prefix in $scratch"
./scripts/wine-prefix.sh setup

package=$scratch/package
mkdir -p "$package/docs"
cp build/win-x64/bin/setup.exe "$package/"
printf 'Hello from the demo application.\r\n' > "$package/hello.txt"
printf 'Read me first.\r\n' > "$package/docs/readme.txt"
printf '%s\r\n' \
    '<PROGRAMINFO>' 'NAME:ZEV Demo' 'VERSION:1.0' 'INITIALFOLDER:ZEV Demo' '</PROGRAMINFO>' \
    '<GUI>' 'GUITYPE:CLASSIC' '</GUI>' \
    '<MISCELLANEOUS>' 'KEEPLOGFILE:1' '</MISCELLANEOUS>' \
    '<INSTALL>' 'ERRORGENERATE:1' 'hello.txt<TO><PROGRAMFOLDER>' \
    'docs\readme.txt<TO><PROGRAMFOLDER>\docs\readme.txt' '</INSTALL>' > "$package/ZEVset.dat"
: > "$package/bp-zevsetflag.dat"

echo "== the package"
ls -R "$package"
echo
echo "== setup.exe /SILENT"
status=0
repo=$PWD
(cd "$package" && "$repo/scripts/wine-run.sh" setup.exe /SILENT) || status=$?
echo "exit code: $status"

source scripts/lib/wine-env.sh
temp=$WINEPREFIX/drive_c/users/$(whoami)/Temp
if [ -f "$temp/zevreturnerror.dat" ]; then
    echo "reason: $(cat "$temp/zevreturnerror.dat")"
fi
target="$WINEPREFIX/drive_c/Program Files (x86)/ZEV Demo"
if [ -d "$target" ]; then
    echo
    echo "== installed in C:\\Program Files (x86)\\ZEV Demo"
    (cd "$target" && find . -type f | sort)
fi
for log in "$target"/Install\ Log-*.txt "$package"/Install\ Log-*.txt "$temp"/Install\ Log-*.txt; do
    [ -f "$log" ] || continue
    echo
    echo "== $log"
    cat "$log"
done

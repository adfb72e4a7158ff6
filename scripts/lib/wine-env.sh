# Sourced by the scripts that run our programs under Wine. One throwaway prefix per build folder.
# ZEV_WINE_ROOT may be set by the caller; it defaults to the x64 build's wine folder.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ZEV_WINE_ROOT=${ZEV_WINE_ROOT:-$repo_root/build/win-x64/wine}
export WINEPREFIX=$ZEV_WINE_ROOT/prefix
# The prefix's Desktop and Documents link into HOME: keep them inside the scratch folder.
export HOME=$ZEV_WINE_ROOT/home
export WINEDEBUG=-all
# No Mono or Gecko offers, and no Linux menu entries for the shortcuts our tests create.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The test display: a free number Xvfb picks itself, unless this names one (":97").
export ZEV_XVFB_DISPLAY=${ZEV_XVFB_DISPLAY:-}
if command -v wine >/dev/null 2>&1; then
    ZEV_WINE=wine
else
    ZEV_WINE=/usr/lib/wine/wine64
fi
export ZEV_WINE

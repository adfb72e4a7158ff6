#!/usr/bin/env bash
# The package builder on Linux: runs zevbuild.exe under Wine with the same commands, and signs the
# package's setup.exe when asked. Signing comes last because writing the definition into setup.exe
# breaks any earlier signature; zevbuild.exe itself never signs.
#   zevbuild.sh ARGUMENTS...     as zevbuild.exe ("zevbuild.sh --help" lists its commands)
#   zevbuild.sh package --definition FILE --setup SETUP.EXE --out DIR [--files SRCDIR] \
#               --sign CERT.p12 [--sign-password-file FILE]
# CERT.p12 holds the certificate and its private key; its password is the first line of the password
# file, or else the value of ZEV_SIGN_PASSWORD (scripts/sign.sh signs; see there). Paths may be Linux
# paths. Exit codes: zevbuild.exe's, and 7 when the package was written but could not be signed.
# ZEVBUILD_EXE names the zevbuild.exe to run (default: build/win-x64/bin/zevbuild.exe of this tree);
# Wine runs in the caller's WINEPREFIX (or ~/.wine).
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
zevbuild=${ZEVBUILD_EXE:-$scripts/../build/win-x64/bin/zevbuild.exe}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if command -v wine >/dev/null 2>&1; then wine=wine; else wine=/usr/lib/wine/wine64; fi

fail() {
    echo "zevbuild.sh: $2" >&2
    exit "$1"
}

[ -f "$zevbuild" ] || fail 2 "no zevbuild.exe at $zevbuild: build it (cmake --build --preset win-x64) or set ZEVBUILD_EXE"

# A Linux path as the Windows program sees it; other arguments as they are.
windows_argument() {
    case $1 in
    /\?) printf '%s' "$1" ;;
    /*) winepath -w "$1" 2>/dev/null || printf '%s' "$1" ;;
    *) printf '%s' "$1" ;;
    esac
}

certificate=""
password_file=""
out=""
arguments=()
while [ $# -gt 0 ]; do
    case $1 in
    --sign | --sign-password-file)
        [ $# -ge 2 ] && [ -n "$2" ] && [[ $2 != --* ]] || fail 1 "$1 needs a path after it"
        if [ "$1" = --sign ]; then certificate=$2; else password_file=$2; fi
        shift 2
        continue
        ;;
    --out)
        [ $# -lt 2 ] || out=$2
        ;;
    esac
    arguments+=("$(windows_argument "$1")")
    shift
done

if [ -n "$certificate$password_file" ]; then
    [ "${arguments[0]:-}" = package ] || fail 1 "--sign and --sign-password-file belong to the package command"
    [ -n "$certificate" ] || fail 1 "--sign-password-file needs --sign CERT.p12"
    for file in "$certificate" ${password_file:+"$password_file"}; do
        [ -f "$file" ] && [ -r "$file" ] || fail 2 "cannot read \"$file\""
    done
    command -v osslsigncode >/dev/null 2>&1 || fail 2 "osslsigncode is missing (scripts/bootstrap.sh installs it)"
fi

status=0
"$wine" "$zevbuild" "${arguments[@]}" || status=$?
[ $status -eq 0 ] && [ -n "$certificate" ] || exit $status

# The package's setup.exe, found from the folder as given (a Windows path is turned back).
case $out in
[A-Za-z]:*) out=$(winepath -u "$out" 2>/dev/null) ;;
esac
sign_options=(--pkcs12 "$certificate")
[ -z "$password_file" ] || sign_options+=(--password-file "$password_file")
"$scripts/sign.sh" "${sign_options[@]}" "${out%/}/setup.exe" ||
    fail 7 "the package in \"$out\" was written, but its setup.exe is not signed"
echo "Signed \"${out%/}/setup.exe\""

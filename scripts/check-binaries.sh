#!/usr/bin/env bash
# Checks the built Windows programs: the right machine type, and no DLL outside Windows itself.
#   check-binaries.sh build/win-x86/bin i386
#   check-binaries.sh build/win-x64/bin x86-64
set -euo pipefail
folder=$1
machine=$2
system_dlls='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msimg32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32|version|wininet|uxtheme|srclient|netapi32|secur32|userenv|winhttp|bcrypt)\.dll$'
status=0
for program in "$folder"/setup.exe "$folder"/ZEVUninstaller.exe "$folder"/zevbuild.exe "$folder"/ZEVInternetUpdater.exe; do
    description=$(file -b "$program")
    case "$machine:$description" in
        i386:PE32\ *Intel\ 80386*|x86-64:PE32+\ *x86-64*) ;;
        *) echo "$program: expected $machine, found: $description" >&2; status=1 ;;
    esac
    while read -r dll; do
        if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
            echo "$program imports $dll, which Windows does not provide" >&2
            status=1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print $3}')
done
[ $status -eq 0 ] && echo "$folder: $machine programs importing only Windows's own DLLs"
exit $status

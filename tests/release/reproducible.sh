#!/usr/bin/env bash
# The same inputs give the same bytes:
# - the Windows programs built a second time, from the same sources into another build folder, equal
#   this build's own, and hold neither folder's path;
# - "zevbuild package" run twice on the same definition, files and setup.exe writes the same package,
#   whose setup.exe carries its correct checksum.
# Run by CTest, which sets ZEV_BUILD_DIR, ZEV_SECOND_BUILD_DIR, ZEV_SECOND_BUILD_CACHE, ZEV_GENERATOR and
# ZEV_WINE_ROOT (the prefix made by the e2e.prefix.setup fixture).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$ZEV_BUILD_DIR
second=$ZEV_SECOND_BUILD_DIR
programs=(setup.exe ZEVUninstaller.exe zevbuild.exe)
status=0

# Compares two files; on a difference, says how many bytes differ and where the first ones are.
same_bytes() {
    if cmp -s "$1" "$2"; then
        return 0
    fi
    echo "differ: $1 and $2 ($(cmp -l "$1" "$2" 2>/dev/null | wc -l) bytes; sizes $(stat -c %s "$1") and" \
        "$(stat -c %s "$2")); first differences (offset, bytes in octal):" >&2
    cmp -l "$1" "$2" 2>&1 | head -5 >&2
    return 1
}

echo "== the programs built a second time, in $second"
# A signed run of the signing test may have left its certificate in the second build's cache.
cmake -S "$source_dir" -B "$second" -G "$ZEV_GENERATOR" -C "$ZEV_SECOND_BUILD_CACHE" -DZEV_SIGN_PKCS12= \
    -DZEV_SIGN_PASSWORD_FILE= >"$second.configure.log" 2>&1 || {
    cat "$second.configure.log" >&2
    exit 1
}
cmake --build "$second" -j 2 --target setup zevbuild
for program in "${programs[@]}"; do
    same_bytes "$build/bin/$program" "$second/bin/$program" && echo "same: $program" || status=1
done

# Both builds read the same source folder: a source path written into the programs would not show above.
for program in "${programs[@]}"; do
    if { strings -a "$build/bin/$program"; strings -a -e l "$build/bin/$program"; } |
        grep -F -e "$source_dir" -e "$build" >&2; then
        echo "$program holds the build paths above" >&2
        status=1
    fi
done

echo "== one package made twice"
work=$build/release-checks/reproducible
rm -rf "$work"
mkdir -p "$work/files/docs"
cd "$work"
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:ZEV Reproducible' 'VERSION:1.0' 'INITIALFOLDER:ZEV Reproducible' \
    '</PROGRAMINFO>' '<INSTALL>' 'readme.txt<TO><PROGRAMFOLDER>' 'docs\notes.txt<TO><PROGRAMFOLDER>\docs\notes.txt' \
    '</INSTALL>' >definition.txt
printf 'read me\r\n' >files/readme.txt
printf 'notes\r\n' >files/docs/notes.txt
for round in 1 2; do
    # Whatever the builder would take from the clock differs between the two rounds.
    second_now=$(date +%s)
    until [ "$(date +%s)" != "$second_now" ]; do sleep 0.1; done
    "$source_dir/scripts/wine-run.sh" "$build/bin/zevbuild.exe" package --definition definition.txt \
        --setup "$build/bin/setup.exe" --out "package-$round" --files files
done
if diff -r package-1 package-2 >/dev/null && same_bytes package-1/setup.exe package-2/setup.exe; then
    echo "same: the package made twice"
else
    diff -rq package-1 package-2 >&2 || true
    status=1
fi
# osslsigncode reads the checksum of an unsigned program too (and then says it found no signature).
report=$(osslsigncode verify -in package-1/setup.exe 2>&1 || true)
if grep -q 'invalid PE checksum' <<<"$report" || ! grep -q '^PE checksum' <<<"$report"; then
    echo "the package's setup.exe does not carry its own checksum:" >&2
    echo "$report" >&2
    status=1
else
    echo "correct: the package's $(grep '^PE checksum' <<<"$report" | tr -s ' ')"
fi
exit $status

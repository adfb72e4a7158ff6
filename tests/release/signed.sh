#!/usr/bin/env bash
# Signing, with a test authority and a publisher certificate made here and removed at the end:
# - the programs built with -DZEV_SIGN_PKCS12 (the second build folder) carry valid signatures;
# - "scripts/zevbuild.sh package --sign" writes a package whose setup.exe carries one; a package made
#   from a signed setup.exe without --sign is plainly unsigned, not broken;
# - the signed package installs and uninstalls silently under Wine exactly as the unsigned one does,
#   and the uninstaller it installs carries its own valid signature;
# - the certificate's password appears in no build file or log.
# Run by CTest, which sets ZEV_BUILD_DIR, ZEV_SECOND_BUILD_DIR, ZEV_SECOND_BUILD_CACHE, ZEV_GENERATOR and
# ZEV_WINE_ROOT (the prefix made by the e2e.prefix.setup fixture).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scripts=$source_dir/scripts
build=$ZEV_BUILD_DIR
second=$ZEV_SECOND_BUILD_DIR
source "$scripts/lib/wine-env.sh"
work=$build/release-checks/signed
rm -rf "$work"
mkdir -p "$work"
cd "$work"
trap 'rm -rf "$work/certificate"' EXIT
status=0

fail() {
    echo "FAILED: $*" >&2
    status=1
}

echo "== a test authority and a code-signing certificate it issued"
mkdir certificate
(
    cd certificate
    # Characters that a command line or a careless script would mangle; only the first line counts.
    printf '%s\n' 'te st%pass"word&' 'not the password' >password.txt
    openssl req -x509 -newkey rsa:2048 -nodes -keyout authority.key -out authority.pem -days 2 \
        -subj "/CN=ZEV Test Authority" -addext "basicConstraints=critical,CA:true" \
        -addext "keyUsage=critical,keyCertSign"
    openssl req -newkey rsa:2048 -nodes -keyout publisher.key -out publisher.csr -subj "/CN=ZEV Test Publisher"
    printf '%s\n' 'basicConstraints=CA:false' 'keyUsage=critical,digitalSignature' \
        'extendedKeyUsage=codeSigning' >publisher.ext
    openssl x509 -req -in publisher.csr -CA authority.pem -CAkey authority.key -CAcreateserial -days 2 \
        -extfile publisher.ext -out publisher.pem
    openssl pkcs12 -export -inkey publisher.key -in publisher.pem -certfile authority.pem -out publisher.p12 \
        -passout file:password.txt
) >certificate.log 2>&1 || {
    cat certificate.log >&2
    exit 1
}
password=$(head -1 certificate/password.txt)

# Verifies a program's signature against the test authority; the report goes to a log of its own.
verify_log() {
    echo "$work/verify-${1//\//_}.log"
}
verified() {
    osslsigncode verify -CAfile certificate/authority.pem -in "$1" >"$(verify_log "$1")" 2>&1 &&
        grep -q 'Signature verification: ok' "$(verify_log "$1")"
}

# A check that can fail: an unsigned program does not pass.
if verified "$build/bin/setup.exe"; then
    fail "the unsigned setup.exe passes verification: the check proves nothing"
fi

echo "== the programs built with the certificate, in $second"
cmake -S "$source_dir" -B "$second" -G "$ZEV_GENERATOR" -C "$ZEV_SECOND_BUILD_CACHE" \
    -DZEV_SIGN_PKCS12="$work/certificate/publisher.p12" -DZEV_SIGN_PASSWORD_FILE="$work/certificate/password.txt" \
    >configure.log 2>&1 || {
    cat configure.log >&2
    exit 1
}
cmake --build "$second" -j 2 --target setup zevbuild >build.log 2>&1 || {
    cat build.log >&2
    exit 1
}
for program in setup.exe ZEVUninstaller.exe zevbuild.exe; do
    if verified "$second/bin/$program"; then
        echo "signed: $program"
    else
        fail "$program is not validly signed"
        cat "$(verify_log "$second/bin/$program")" >&2
    fi
done

echo "== packages: unsigned, signed by zevbuild.sh --sign, and unsigned from a signed setup.exe"
mkdir -p files/docs
printf '%s\r\n' '<PROGRAMINFO>' 'NAME:ZEV Signed Check' 'VERSION:1.0' '</PROGRAMINFO>' '<INSTALL>' \
    'readme.txt<TO><PROGRAMFOLDER>' 'docs\notes.txt<TO><PROGRAMFOLDER>\docs\notes.txt' '</INSTALL>' >definition.txt
printf 'read me\r\n' >files/readme.txt
printf 'notes\r\n' >files/docs/notes.txt
ZEVBUILD_EXE=$build/bin/zevbuild.exe "$scripts/zevbuild.sh" package --definition definition.txt \
    --setup "$build/bin/setup.exe" --out unsigned --files files >package-unsigned.log 2>&1 ||
    fail "packaging the unsigned package: $(cat package-unsigned.log)"
# The password from the environment here; the build above read it from the file.
ZEV_SIGN_PASSWORD=$password ZEVBUILD_EXE=$second/bin/zevbuild.exe "$scripts/zevbuild.sh" package \
    --definition definition.txt --setup "$second/bin/setup.exe" --out "$work/signed" --files files \
    --sign certificate/publisher.p12 >package-signed.log 2>&1 ||
    fail "packaging the signed package: $(cat package-signed.log)"
if verified signed/setup.exe; then
    echo "signed: the package's setup.exe"
else
    fail "the signed package's setup.exe is not validly signed"
    cat "$(verify_log signed/setup.exe)" >&2
fi
echo "== one program signed twice with SOURCE_DATE_EPOCH set: the same bytes"
for round in 1 2; do
    # A clock that leaked into the signature would differ between the rounds.
    second_now=$(date +%s)
    until [ "$(date +%s)" != "$second_now" ]; do sleep 0.1; done
    cp unsigned/setup.exe "again-$round.exe"
    SOURCE_DATE_EPOCH=1700000000 ZEV_SIGN_PASSWORD=$password "$scripts/sign.sh" \
        --pkcs12 certificate/publisher.p12 "again-$round.exe" || fail "signing again-$round.exe"
done
if verified again-1.exe && cmp again-1.exe again-2.exe; then
    echo "same: the program signed twice"
else
    fail "signing twice at the same SOURCE_DATE_EPOCH gave different or invalid programs"
fi
ZEVBUILD_EXE=$build/bin/zevbuild.exe "$scripts/zevbuild.sh" package --definition definition.txt \
    --setup "$second/bin/setup.exe" --out resigned --files files >package-resigned.log 2>&1 ||
    fail "packaging from the signed setup.exe: $(cat package-resigned.log)"
grep -q 'does not carry over' package-resigned.log || fail "no note that the signature does not carry over"
osslsigncode verify -in resigned/setup.exe >verify-resigned.log 2>&1 || true
grep -q 'No signature found' verify-resigned.log ||
    fail "a package made from a signed setup.exe keeps a signature: $(cat verify-resigned.log)"
grep -q 'invalid PE checksum' verify-resigned.log && fail "the package from a signed setup.exe has a stale checksum"

echo "== both packages installed and uninstalled silently under Wine"
reg="C:\\windows\\system32\\reg.exe"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZEV Signed Check 1.0'
target='C:\zev-release\signed-check'
target_unix=$WINEPREFIX/drive_c/zev-release/signed-check

# What installing and uninstalling one package did, as lines to compare.
round_trip() {
    local package=$1 setup_status=0 uninstall_status=0 quiet
    rm -rf "$target_unix"
    (cd "$package" && "$scripts/wine-run.sh" setup.exe /SILENT "/D=$target") || setup_status=$?
    echo "setup exit code: $setup_status"
    echo "installed files:"
    (cd "$target_unix" && find . -type f | sort | sed 's/^/  /') || true
    echo "payload: $(cd "$target_unix" && md5sum readme.txt docs/notes.txt | tr -s ' \n' ' ' || true)"
    "$scripts/wine-run.sh" "$reg" query "$key" /v QuietUninstallString /reg:32 >"query-$package.log" 2>&1 || true
    quiet=$(sed -n 's/.*QuietUninstallString[[:space:]]*REG_SZ[[:space:]]*//p' "query-$package.log" | tr -d '\r')
    echo "registered: $quiet"
    # The uninstaller as installed, found through its registration.
    if [ "$package" = signed ] && [[ $quiet =~ ^\"([^\"]+)\" ]]; then
        if verified "$(winepath -u "${BASH_REMATCH[1]}" 2>/dev/null)"; then
            echo "signed: the installed uninstaller" >&2
        else
            fail "the uninstaller installed by the signed package is not validly signed"
            cat "$(verify_log "$(winepath -u "${BASH_REMATCH[1]}" 2>/dev/null)")" >&2
        fi
    fi
    if [[ $quiet =~ ^\"([^\"]+)\"\ \"([^\"]+)\"\ (/AUTO)$ ]]; then
        "$scripts/wine-run.sh" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" || uninstall_status=$?
        echo "uninstaller exit code: $uninstall_status"
        # The uninstaller removes itself and its folder after it has ended.
        local deadline=$((SECONDS + 60))
        while [ -e "$target_unix" ] && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    fi
    echo "left in the program folder: $(cd "$target_unix" 2>/dev/null && find . | sort | tr '\n' ' ' || true)"
    "$scripts/wine-run.sh" "$reg" query "$key" /reg:32 >/dev/null 2>&1 && echo "registration left" ||
        echo "registration removed"
}
round_trip unsigned >round-trip-unsigned.txt
round_trip signed >round-trip-signed.txt
cat round-trip-signed.txt
grep -q '^setup exit code: 0$' round-trip-unsigned.txt || fail "the unsigned package did not install"
grep -q '^uninstaller exit code: 0$' round-trip-unsigned.txt && grep -qx 'left in the program folder: ' \
    round-trip-unsigned.txt && grep -qx 'registration removed' round-trip-unsigned.txt ||
    fail "the unsigned package did not uninstall cleanly"
if ! diff round-trip-unsigned.txt round-trip-signed.txt >&2; then
    fail "the signed package installed or uninstalled differently (above: unsigned <, signed >)"
fi

echo "== the password in no build file or log"
if grep -rlF -- "$password" "$second/CMakeCache.txt" "$second/build.ninja" "$work"/*.log; then
    fail "the password was written to the files above"
fi
exit $status

#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, SHA-256) with osslsigncode.
#   sign.sh --pkcs12 FILE [--password-file FILE] PROGRAM...
# FILE is a PKCS#12 file with the certificate and its private key. Its password is the first line of the
# password file, or else the value of ZEV_SIGN_PASSWORD; a PKCS#12 file without a password needs neither.
# The password reaches osslsigncode through a file or a pipe, never on a command line, so it shows up in
# no build log and no process list. With SOURCE_DATE_EPOCH set, that time is the signing time written
# into the signature, and the same program signed with the same certificate gives the same bytes.
# A program that cannot be signed is left as it was; the script then ends with 1 (2 for a bad command line).
set -euo pipefail

usage() {
    echo "usage: $0 --pkcs12 FILE [--password-file FILE] PROGRAM..." >&2
    exit 2
}

pkcs12=""
password_file=""
while [ $# -gt 0 ]; do
    case $1 in
    --pkcs12 | --password-file)
        [ $# -ge 2 ] && [ -n "$2" ] || usage
        if [ "$1" = --pkcs12 ]; then pkcs12=$2; else password_file=$2; fi
        shift 2
        ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ -n "$pkcs12" ] && [ $# -gt 0 ] || usage
for file in "$pkcs12" ${password_file:+"$password_file"}; do
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then
        echo "sign.sh: cannot read \"$file\"" >&2
        exit 2
    fi
done
if ! command -v osslsigncode >/dev/null 2>&1; then
    echo "sign.sh: osslsigncode is missing (scripts/bootstrap.sh installs it)" >&2
    exit 1
fi

options=(-pkcs12 "$pkcs12" -h sha256)
[ -z "${SOURCE_DATE_EPOCH:-}" ] || options+=(-time "$SOURCE_DATE_EPOCH")

# osslsigncode with the password on its standard input: no command line holds it. Of a password file
# only the first line counts, as for openssl's "file:" passwords.
sign() {
    if [ -n "$password_file" ]; then
        osslsigncode sign "${options[@]}" -readpass /dev/stdin "$@" < <(head -n 1 -- "$password_file")
    elif [ -n "${ZEV_SIGN_PASSWORD:-}" ]; then
        osslsigncode sign "${options[@]}" -readpass /dev/stdin "$@" <<<"$ZEV_SIGN_PASSWORD"
    else
        osslsigncode sign "${options[@]}" "$@" </dev/null
    fi
}

status=0
for program in "$@"; do
    if [ ! -f "$program" ]; then
        echo "sign.sh: no program \"$program\"" >&2
        status=1
        continue
    fi
    # Written beside the program and moved over it only once complete.
    signed=$program.signing.$$
    rm -f "$signed"
    if output=$(sign -in "$program" -out "$signed" 2>&1); then
        chmod --reference="$program" "$signed"
        mv -f "$signed" "$program"
    else
        rm -f "$signed"
        echo "sign.sh: signing \"$program\" failed:" >&2
        echo "$output" >&2
        status=1
    fi
done
exit $status

#!/usr/bin/env bash
# Compares the suites CTest registered (one a line in REGISTERED) with the suites the e2e program lists
# under Wine, so that no suite drops out of the run unnoticed: a suite the program has and nobody runs,
# or a registered one the program does not have, fails the check.
#   check-suites.sh REGISTERED PROGRAM
set -euo pipefail
registered=$1
program=$2
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

listing=$("$scripts/wine-run.sh" "$program" --gtest_list_tests 2>/dev/null | tr -d '\r') || {
    echo "check-suites: $program --gtest_list_tests failed" >&2
    exit 1
}
# A suite's line starts in the first column and ends its name with a full stop; its tests are indented.
listed=$(sed -n 's/^\([A-Za-z0-9_/]*\)\..*/\1/p' <<<"$listing" | sort -u)
if [ -z "$listed" ]; then
    echo "check-suites: $program listed no suites:" >&2
    echo "$listing" >&2
    exit 1
fi
expected=$(grep -v '^$' "$registered" | sort -u)

status=0
unrun=$(comm -13 <(echo "$expected") <(echo "$listed"))
unknown=$(comm -23 <(echo "$expected") <(echo "$listed"))
if [ -n "$unrun" ]; then
    echo "check-suites: suites in the program that no CTest test runs (the registration did not see them):" >&2
    sed 's/^/    /' <<<"$unrun" >&2
    status=1
fi
if [ -n "$unknown" ]; then
    echo "check-suites: suites registered with CTest that the program does not have:" >&2
    sed 's/^/    /' <<<"$unknown" >&2
    status=1
fi
[ $status -ne 0 ] || echo "check-suites: $(wc -l <<<"$listed") suites, each registered once"
exit $status

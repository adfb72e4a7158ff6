#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz preset for a bounded time; a crash, a leak, a sanitizer report
# or a hang fails the run.
#   fuzz.sh [SECONDS]   total time for all targets together (default 60), split evenly between them
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
# Corpora grow in build/fuzz/corpus/<target> (seeded from tests/fuzz/seeds/<target>); inputs that fail
# are kept in build/fuzz/crashes; each target's output is in build/fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-60}
bin=build/fuzz/bin
shopt -s nullglob
targets=("$bin"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $bin: run cmake --preset fuzz && cmake --build --preset fuzz" >&2
    exit 2
fi
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 1 ] || seconds=1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build/fuzz/crashes build/fuzz/logs
status=0
for target in "${targets[@]}"; do
    name=${target##*/fuzz_}
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1
             -artifact_prefix="build/fuzz/crashes/$name-")
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
    seeds=()
    [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
    log=build/fuzz/logs/$name.log
    echo "-- $name: ${seconds}s"
    if "$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
    else
        echo "fuzz target $name failed; see $log and build/fuzz/crashes" >&2
        tail -40 "$log" >&2
        status=1
    fi
done
exit $status

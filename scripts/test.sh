#!/usr/bin/env bash
# Every test: native unit tests (with sanitizers), the fuzz targets for a bounded time, both Windows
# builds, and the end-to-end tests of the x64 build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh

echo "== layers"
./scripts/check-layers.sh

jobs=$(nproc)

echo "== native unit tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$jobs"
ctest --preset native-asan -j "$jobs"

if [ -f tests/fuzz/CMakeLists.txt ] && grep -q add_executable tests/fuzz/CMakeLists.txt; then
    echo "== fuzz targets"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    ./scripts/fuzz.sh "${ZEV_FUZZ_SECONDS:-60}"
fi

echo "== Windows x86 build (the release build; it cannot run here)"
cmake --preset win-x86 >/dev/null
cmake --build --preset win-x86 -j "$jobs"
./scripts/check-binaries.sh build/win-x86/bin i386

echo "== Windows x64 build and the end-to-end tests under Wine"
cmake --preset win-x64 >/dev/null
cmake --build --preset win-x64 -j "$jobs"
./scripts/check-binaries.sh build/win-x64/bin x86-64
rm -rf build/artifacts
status=0
ctest --preset win-x64 || status=$?

# Screenshots as PNG for people to look at.
if command -v convert >/dev/null 2>&1 && [ -d build/artifacts ]; then
    for bitmap in build/artifacts/*.bmp; do
        [ -e "$bitmap" ] || continue
        convert "$bitmap" "${bitmap%.bmp}.png" && rm -f "$bitmap"
    done
fi
# The benchmarks' quick run keeps bench/run.sh working; it asserts nothing about speed and fails only when
# the script itself breaks. Its figures go to bench/results/latest.md.
echo "== benchmarks, quick run (figures only)"
./bench/run.sh --quick || status=$?
exit $status

#!/usr/bin/env bash
# Benchmarks: our silent install and uninstall beside the raw copy, deleting the tree, NSIS and an MSI
# (wixl, msiexec), on generated packages, under Wine in a throwaway prefix; the sizes of setup.exe; the
# memory of our setup and uninstaller processes. Prints one table and writes it to bench/results/latest.md
# (bench/results/large.md for --large).
#
#   bench/run.sh            packages one, many 1,000, many 10,000 and big; median of 5 runs after a
#                           discarded first run, then median of 3 runs with the page cache dropped
#                           before each program measured (cold cache); then many 100,000, ours only,
#                           one run (whether memory grows with the package)
#   bench/run.sh --quick    packages one, many 1,000 and big/10; one run after a discarded first run,
#                           cold cache for our program on package one only (keeps the script working in
#                           CI; it asserts nothing about speed)
#   bench/run.sh --large    packages many 1,000 and many 100,000 (no MSI for the latter), median of 3
#                           runs, warm cache only: shows whether memory grows with the package; writes
#                           bench/results/large.md
#   bench/run.sh --profile  also times variants of our install (log kept or not, wildcard line instead
#                           of one line per file, files without registry values and shortcuts) to show
#                           where the time goes
#
# Environment: ZEV_BENCH_SETUP_X64 / ZEV_BENCH_SETUP_X86 name setup.exe builds to measure instead of
# building this tree's; ZEV_BENCH_RUNS and ZEV_BENCH_COLD_RUNS override the number of measured runs;
# ZEV_BENCH_KEEP=1 keeps the Wine prefix (build/bench/wine) afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

quick=0
profile=0
large_run=0
for argument in "$@"; do
    case $argument in
    --quick) quick=1 ;;
    --large) large_run=1 ;;
    --profile) profile=1 ;;
    -h | --help)
        sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "bench: unknown argument $argument" >&2
        exit 2
        ;;
    esac
done

if [ $quick = 1 ] && [ $large_run = 1 ]; then
    echo "bench: --quick and --large exclude each other" >&2
    exit 2
fi
if [ $quick = 1 ]; then
    runs=${ZEV_BENCH_RUNS:-1}
    cold_runs=${ZEV_BENCH_COLD_RUNS:-1}
elif [ $large_run = 1 ]; then
    runs=${ZEV_BENCH_RUNS:-3}
    cold_runs=0
else
    runs=${ZEV_BENCH_RUNS:-5}
    cold_runs=${ZEV_BENCH_COLD_RUNS:-3}
fi

# --- what the benchmark needs ------------------------------------------------------------------------
./scripts/bootstrap.sh --bench
nsis_stub=/usr/share/nsis/Stubs/zlib-amd64-unicode
if [ ! -e "$nsis_stub" ]; then
    echo "bench: NSIS has no amd64-unicode stub here ($nsis_stub)" >&2
    exit 1
fi

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
work=$repo/build/bench
mkdir -p "$work/bin" "$work/packages" "$work/results" bench/results
log=$work/bench.log
: >"$log"

# --- the programs measured ---------------------------------------------------------------------------
setup_x64=${ZEV_BENCH_SETUP_X64:-}
setup_x86=${ZEV_BENCH_SETUP_X86:-}
if [ -z "$setup_x64" ]; then
    echo "== building setup.exe (x64)"
    cmake --preset win-x64 >>"$log" 2>&1
    cmake --build --preset win-x64 -j "$(nproc)" --target setup >>"$log" 2>&1 || {
        tail -30 "$log" >&2
        exit 1
    }
    setup_x64=$repo/build/win-x64/bin/setup.exe
fi
if [ -z "$setup_x86" ]; then
    echo "== building setup.exe (x86, only its size is measured)"
    cmake --preset win-x86 >>"$log" 2>&1
    cmake --build --preset win-x86 -j "$(nproc)" --target setup >>"$log" 2>&1 || {
        tail -30 "$log" >&2
        exit 1
    }
    setup_x86=$repo/build/win-x86/bin/setup.exe
fi

echo "== building the benchmark helpers"
for helper in launch rawcopy; do
    if [ ! -x "$work/bin/$helper.exe" ] || [ "bench/$helper.cpp" -nt "$work/bin/$helper.exe" ]; then
        x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -static -municode -s \
            -o "$work/bin/$helper.exe" "bench/$helper.cpp" -lpsapi
    fi
done

# Windows path of a Linux path (Wine maps / to Z:).
winpath() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# --- packages ----------------------------------------------------------------------------------------
# name|program name|files|folders|total bytes|large files|registry values|shortcuts
# cold_ids: the packages also measured with a cold cache.
if [ $quick = 1 ]; then
    package_shapes=(
        "one|Bench One|1|1|0|0|0|0"
        "many-1000|Bench Many1k|1000|10|0|0|0|0"
        "big-10|Bench Big10|200|5|20971520|4|10|1"
    )
    cold_ids=" one "
    # The peers' cold runs would add some 20 s here.
    cold_programs="ours"
elif [ $large_run = 1 ]; then
    package_shapes=(
        "many-1000|Bench Many1k|1000|10|0|0|0|0"
        "many-100000|Bench Many100k|100000|1000|0|0|0|0"
    )
    cold_ids=""
else
    package_shapes=(
        "one|Bench One|1|1|0|0|0|0"
        "many-1000|Bench Many1k|1000|10|0|0|0|0"
        "many-10000|Bench Many10k|10000|100|0|0|0|0"
        "big|Bench Big|2000|50|209715200|40|100|10"
        "many-100000|Bench Many100k|100000|1000|0|0|0|0"
    )
    cold_ids=" one many-1000 many-10000 big "
    # Its peers would add the best part of an hour; the smaller packages compare them already.
    ours_only_ids=" many-100000 "
fi
ours_only_ids=${ours_only_ids:-}
cold_programs=${cold_programs:-ours raw nsis msi}
# msiexec under Wine spends minutes per thousand components: the largest package goes without it.
no_msi_ids=" many-100000 "

# The cold-cache variant drops the page cache, which only root may do; without it the variant is skipped.
cold_note=""
if [ -n "$cold_ids" ] && [ "$cold_runs" -gt 0 ]; then
    if ! { sync && echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
        cold_note="the cold-cache variant was skipped: the page cache cannot be dropped here (needs root and a writable /proc/sys/vm/drop_caches)"
        cold_ids=""
    fi
fi

echo "== making the packages in $work/packages"
for shape in "${package_shapes[@]}"; do
    IFS='|' read -r id name files folders total large values links <<<"$shape"
    folder=$work/packages/$id
    stamp="$shape|$(md5sum bench/make-package.pl | cut -c1-32)"
    if [ "$(cat "$folder/.stamp" 2>/dev/null || true)" != "$stamp" ]; then
        rm -rf "$folder"
        mkdir -p "$folder"
        perl bench/make-package.pl "$folder" "$name" "$files" "$folders" "$total" "$large" "$values" "$links" \
            >>"$log"
        echo "$stamp" >"$folder/.stamp"
    fi
    cp "$setup_x64" "$folder/setup.exe"
done

# --- the throwaway Wine prefix -----------------------------------------------------------------------
export ZEV_WINE_ROOT=$work/wine
source scripts/lib/wine-env.sh
unset DISPLAY
stop_wine() {
    ./scripts/wine-prefix.sh cleanup >/dev/null 2>&1 || true
    if [ "${ZEV_BENCH_KEEP:-0}" != 1 ]; then
        rm -rf "$ZEV_WINE_ROOT"
    fi
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

echo "== making a throwaway Wine prefix in $ZEV_WINE_ROOT"
# No display: the programs measured draw with Wine's null graphics driver.
./scripts/wine-prefix.sh setup --headless >>"$log" 2>&1 || {
    tail -30 "$log" "$ZEV_WINE_ROOT/wineboot.log" >&2
    exit 1
}
reg="$ZEV_WINE C:\\windows\\system32\\reg.exe"
# One long-lived window: Wine's desktop process then starts once, not for every program measured.
nohup $ZEV_WINE "$(winpath "$work/bin/launch.exe")" /HOLD >>"$log" 2>&1 &

launch=$(winpath "$work/bin/launch.exe")
rawcopy=$(winpath "$work/bin/rawcopy.exe")
result_file=$work/result.txt
result_win=$(winpath "$result_file")
programs_all='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'

# Runs one Windows command line through our launcher (in folder $1) and sets m_exit, m_ms, m_ws and
# m_private from what the launcher read on the Windows side; the Windows paths after the command line are
# waited for until they are gone (m_gone: 1 when they went in time). With cold=1 the page cache is dropped
# first.
cold=0
measure() {
    local folder=$1 command=$2
    shift 2
    rm -f "$result_file"
    if [ $cold = 1 ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    fi
    if ! (cd "$folder" && $ZEV_WINE "$launch" "$result_win" "$command" "$@" >>"$log" 2>&1) || [ ! -f "$result_file" ]; then
        echo "bench: the launcher could not run: $command" >&2
        exit 1
    fi
    sed -i 's/\r$//' "$result_file"
    m_exit=$(sed -n 's/^exit=//p' "$result_file")
    m_ms=$(sed -n 's/^ms=//p' "$result_file")
    m_gone=$(sed -n 's/^gone=//p' "$result_file")
    local ws private sampled_ws sampled_private
    ws=$(sed -n 's/^peak_ws=//p' "$result_file")
    private=$(sed -n 's/^peak_private=//p' "$result_file")
    sampled_ws=$(sed -n 's/^sampled_peak_ws=//p' "$result_file")
    sampled_private=$(sed -n 's/^sampled_peak_private=//p' "$result_file")
    # Wine may have nothing left to report for an ended process: then the largest value seen while it ran.
    m_ws=$(( ${ws:-0} > ${sampled_ws:-0} ? ${ws:-0} : ${sampled_ws:-0} ))
    m_private=$(( ${private:-0} > ${sampled_private:-0} ? ${private:-0} : ${sampled_private:-0} ))
    echo "$command -> exit $m_exit, $m_ms ms (process alone $(sed -n 's/^process_ms=//p' "$result_file") ms," \
        "gone ${m_gone:--}), peak ws $m_ws, peak private $m_private" >>"$log"
}

# Fails the benchmark when a measured program did not succeed: its figure would mean nothing.
expect_exit() {
    local what=$1 allowed=${2:-0}
    if [ "$m_exit" != 0 ] && [ "$m_exit" != "$allowed" ]; then
        echo "bench: $what ended with exit code $m_exit (log: $log)" >&2
        exit 1
    fi
}

clean() {
    $ZEV_WINE "$rawcopy" clean "$@" >>"$log" 2>&1 || true
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

max() {
    printf '%s\n' "$@" | sort -g | tail -1
}

declare -A result
declare -A samples

add_sample() {
    local key=$1 value=$2 run=$3
    [ "$run" -gt 0 ] || return 0 # the first run only warms the caches
    samples[$key]="${samples[$key]:-} $value"
}

# Uninstalls whose program folder or uninstaller file was still there when the launcher stopped waiting.
not_gone=""

# Whether our build already carries out <REGISTRY>, <LINKS> and writes the uninstall file: probed once on
# the package with registry values and shortcuts.
ours_registry=unknown
ours_links=unknown
ours_uninstall=unknown

msi_works=unknown

# --- the runs ----------------------------------------------------------------------------------------
# One function per program measured (for the package of the loop below): every run takes them in a fresh random order, so that no
# program always runs right after the same neighbour (warm caches, a wineserver still busy).
measure_ours() {
    # Ours: install, then uninstall with the uninstaller it installed.
    clean "${ours_clean[@]}"
    measure "$folder" "\"setup.exe\" /SILENT /D=\"$ours_dir\""
    expect_exit "setup.exe ($id)"
    add_sample "$id.install$tag.ours" "$m_ms" "$run"
    add_sample "$id$tag.ws" "$m_ws" "$run"
    add_sample "$id$tag.private" "$m_private" "$run"
    if [ $ours_uninstall = yes ]; then
        # The uninstaller removes its own file and the folder through a copy of itself after it ended:
        # the clock runs until both are gone.
        measure "$folder" "\"$ours_dir\\$uninstaller\" \"$ours_dir\\ZEVun.dat\" /AUTO" \
            "$ours_dir\\$uninstaller" "$ours_dir"
        expect_exit "$uninstaller ($id)"
        add_sample "$id.uninstall$tag.ours" "$m_ms" "$run"
        add_sample "$id$tag.uninstall.ws" "$m_ws" "$run"
        add_sample "$id$tag.uninstall.private" "$m_private" "$run"
        if [ "$m_gone" != 1 ] && [ "$run" -gt 0 ]; then
            not_gone+=" $id$tag"
        fi
    fi
}
measure_raw() {
    # The floor: copy the tree, delete the tree.
    clean "$raw_dir"
    measure "$folder" "\"$rawcopy\" copy \"$(winpath "$folder/app")\" \"$raw_dir\""
    expect_exit "rawcopy copy ($id)"
    add_sample "$id.install$tag.raw" "$m_ms" "$run"
    measure "$folder" "\"$rawcopy\" delete \"$raw_dir\""
    expect_exit "rawcopy delete ($id)"
    add_sample "$id.uninstall$tag.raw" "$m_ms" "$run"
}
measure_nsis() {
    # NSIS: silent install; its uninstaller run in place (_?=) so that the wait covers the work.
    clean "$nsis_dir" "$programs_all\\$name NSIS" /KEY "Software\\$name NSIS"
    measure "$folder" "\"$(winpath "$nsis_exe")\" /S /D=$nsis_dir"
    expect_exit "NSIS installer ($id)"
    add_sample "$id.install$tag.nsis" "$m_ms" "$run"
    measure "$folder" "\"$nsis_dir\\uninst.exe\" /S _?=$nsis_dir"
    expect_exit "NSIS uninstaller ($id)"
    add_sample "$id.uninstall$tag.nsis" "$m_ms" "$run"
}
measure_msi() {
    # MSI, when msiexec works here.
    [ "$msi_works" != no ] || return 0
    [[ $no_msi_ids != *" $id "* ]] || return 0
    measure "$folder" "C:\\windows\\system32\\msiexec.exe /i \"$(winpath "$msi_file")\" /qn INSTALLDIR=\"$msi_dir\""
    if [ "$m_exit" != 0 ] || [ ! -d "$WINEPREFIX/drive_c/bench/$id-msi" ]; then
        echo "bench: msiexec /i ended with $m_exit here; MSI rows are left out" | tee -a "$log"
        msi_works=no
    else
        msi_works=yes
        add_sample "$id.install$tag.msi" "$m_ms" "$run"
        # Wine's msiexec resolves the folder anew on removal: it is given again.
        measure "$folder" "C:\\windows\\system32\\msiexec.exe /x \"$(winpath "$msi_file")\" /qn INSTALLDIR=\"$msi_dir\""
        expect_exit "msiexec /x ($id)"
        add_sample "$id.uninstall$tag.msi" "$m_ms" "$run"
    fi
    clean "$msi_dir"
}

for shape in "${package_shapes[@]}"; do
    IFS='|' read -r id name files folders total large values links <<<"$shape"
    folder=$work/packages/$id
    ours_dir="C:\\bench\\$id-ours"
    raw_dir="C:\\bench\\$id-raw"
    nsis_dir="C:\\bench\\$id-nsis"
    msi_dir="C:\\bench\\$id-msi"
    ours_clean=("$ours_dir" "$programs_all\\$name" /KEY "Software\\$name"
        /KEYS 'Software\Microsoft\Windows\CurrentVersion\Uninstall' "$name")
    uninstaller="Uninstall-${name// /}.exe"
    echo "== $id: $files files"

    if [[ $ours_only_ids == *" $id "* ]]; then
        # One measured run of ours, with no discarded first run.
        tag=""
        run=1
        measure_ours
        clean "${ours_clean[@]}"
        continue
    fi

    # Probe ours once, to learn which phases it has, then build the peers to match.
    clean "${ours_clean[@]}"
    measure "$folder" "\"setup.exe\" /SILENT /D=\"$ours_dir\""
    expect_exit "setup.exe ($id)"
    installed=$WINEPREFIX/drive_c/bench/$id-ours
    if [ -f "$installed/ZEVun.dat" ] && [ -f "$installed/$uninstaller" ]; then
        ours_uninstall=yes
    elif [ "$ours_uninstall" = unknown ]; then
        ours_uninstall=no
    fi
    form=files
    if [ "$values" -gt 0 ] || [ "$links" -gt 0 ]; then
        ours_registry=no
        if $reg query "HKLM\\Software\\$name" /v Value001 /reg:32 >>"$log" 2>&1 ||
            $reg query "HKLM\\Software\\$name" /v Value001 /reg:64 >>"$log" 2>&1; then
            ours_registry=yes
        fi
        ours_links=no
        if [ -n "$(find "$WINEPREFIX/drive_c/ProgramData" -name "$name 01.lnk" 2>/dev/null)" ]; then
            ours_links=yes
        fi
        if [ $ours_registry = yes ] && [ $ours_links = yes ]; then
            form=full
        fi
    fi
    clean "${ours_clean[@]}"

    (cd "$folder" && makensis -V1 "peer-$form.nsi" >>"$log" 2>&1)
    nsis_exe=$folder/peer-$form.exe
    msi_file=$folder/peer-$form.msi
    if [[ $no_msi_ids != *" $id "* ]] && { [ ! -f "$msi_file" ] || [ "$folder/peer-$form.wxs" -nt "$msi_file" ]; }; then
        (cd "$folder" && wixl -a x64 -o "peer-$form.msi" "peer-$form.wxs" >>"$log" 2>&1)
    fi
    result[$id.nsis.size]=$(stat -c %s "$nsis_exe")

    tag=""
    for run in $(seq 0 "$runs"); do
        order=$(printf '%s\n' ours raw nsis msi | shuf | tr '\n' ' ')
        echo "$id, run $run: order $order" >>"$log"
        for program in $order; do
            "measure_$program"
        done
        printf '   run %d of %d done\n' "$run" "$runs"
    done
    if [[ $cold_ids == *" $id "* ]]; then
        # Cold cache: the page cache dropped before each program measured (and after the clean-up before
        # it), so that the package, the program and Wine's libraries come from the disk. No warming run.
        tag=.cold
        cold=1
        for run in $(seq 1 "$cold_runs"); do
            # shellcheck disable=SC2086 # a blank-separated list of names
            order=$(printf '%s\n' $cold_programs | shuf | tr '\n' ' ')
            echo "$id, cold run $run: order $order" >>"$log"
            for program in $order; do
                "measure_$program"
            done
            printf '   cold-cache run %d of %d done\n' "$run" "$cold_runs"
        done
        cold=0
        tag=""
    fi
    clean "${ours_clean[@]}" "$raw_dir" "$nsis_dir" "$programs_all\\$name NSIS" /KEY "Software\\$name NSIS"

    if [ $profile = 1 ] && [ "$files" -gt 1 ]; then
        # Variants of our install: without the log kept, with one recursive wildcard line, and with the
        # files alone (no registry values, no shortcuts: the part the raw copy does).
        variant=$work/packages/$id-variant
        rm -rf "$variant"
        mkdir -p "$variant"
        ln -s "$folder/app" "$variant/app"
        cp "$folder/setup.exe" "$folder/bp-zevsetflag.dat" "$variant/"
        forms=(nolog wildcard)
        if [ "$values" -gt 0 ] || [ "$links" -gt 0 ]; then
            forms+=(filesonly)
        fi
        for form in "${forms[@]}"; do
            case $form in
            nolog) grep -v '^KEEPLOGFILE:' "$folder/ZEVset.dat" >"$variant/ZEVset.dat" ;;
            wildcard) cp "$folder/ZEVset-wildcard.dat" "$variant/ZEVset.dat" ;;
            filesonly)
                awk '/^<(REGISTRY|LINKS)>/ { skip = 1 } !skip { print } /^<\/(REGISTRY|LINKS)>/ { skip = 0 }' \
                    "$folder/ZEVset.dat" >"$variant/ZEVset.dat"
                ;;
            esac
            for run in $(seq 0 "$runs"); do
                clean "${ours_clean[@]}"
                measure "$variant" "\"setup.exe\" /SILENT /D=\"$ours_dir\""
                expect_exit "setup.exe ($id, $form)"
                add_sample "$id.install.ours-$form" "$m_ms" "$run"
            done
        done
        clean "${ours_clean[@]}"
        rm -rf "$variant"
    fi
done

for key in "${!samples[@]}"; do
    # shellcheck disable=SC2086 # the samples are a blank-separated list of numbers
    case $key in
    *.ws | *.private) result[$key]=$(max ${samples[$key]}) ;;
    *)
        result[$key]=$(median ${samples[$key]})
        result[$key.min]=$(printf '%s\n' ${samples[$key]} | sort -g | head -1)
        result[$key.max]=$(max ${samples[$key]})
        ;;
    esac
done

# --- the table ---------------------------------------------------------------------------------------
seconds() {
    [ -n "${1:-}" ] && awk -v ms="$1" 'BEGIN { printf "%.2f s", ms / 1000 }' || printf 'pending'
}
# A time with the spread of its runs beside it: "1.23 s (1.20–1.31)"; a single run has no spread.
timed() {
    local key=$1
    seconds "${result[$key]:-}"
    if [ "$runs" -gt 1 ] && [ -n "${result[$key.min]:-}" ]; then
        awk -v lo="${result[$key.min]}" -v hi="${result[$key.max]}" 'BEGIN { printf " (%.2f–%.2f)", lo / 1000, hi / 1000 }'
    fi
}
ratio() {
    if [ -n "${1:-}" ] && [ -n "${2:-}" ]; then
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f×", a / b }'
    else
        printf '–'
    fi
}
megabytes() {
    awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'
}
kilobytes() {
    awk -v b="$1" 'BEGIN { printf "%.0f KB", b / 1024 }'
}

describe() {
    IFS='|' read -r id name files folders total large values links <<<"$1"
    local text
    text=$(printf "%'d files" "$files")
    if [ "$total" -gt 0 ]; then
        text+=", $(awk -v b="$total" 'BEGIN { printf "%d MB", b / 1048576 }') in $folders folders"
    fi
    [ "$values" -gt 0 ] && text+=", $values registry values"
    [ "$links" -gt 0 ] && text+=", $links shortcuts"
    printf '%s' "$text"
}

msi_cell() {
    local key=$1
    if [[ $no_msi_ids == *" ${key%%.*} "* ]]; then
        printf 'left out (see notes)'
    elif [ "$msi_works" = yes ]; then
        timed "$key"
    else
        printf 'does not run under Wine here'
    fi
}

# One row of the times table: package label, step, and the key of the step ("install", "uninstall.cold").
times_row() {
    local id=$1 label=$2 text=$3 step=$4
    if [[ $ours_only_ids == *" $id "* ]]; then
        echo "| $label | $text | $(timed "$id.$step.ours") | not measured (see notes) | not measured | not measured | – | – |"
        return
    fi
    echo "| $label | $text | $(timed "$id.$step.ours") | $(timed "$id.$step.raw")" \
        "| $(timed "$id.$step.nsis") | $(msi_cell "$id.$step.msi")" \
        "| $(ratio "${result[$id.$step.ours]:-}" "${result[$id.$step.raw]:-}")" \
        "| $(ratio "${result[$id.$step.ours]:-}" "${result[$id.$step.nsis]:-}") |"
}

# The x86 setup.exe part by part, from the map its link writes (absent for a setup.exe given from outside).
size_parts() {
    local build=${setup_x86%/bin/setup.exe}
    local map=$build/setup.map packed=$build/generated/ZEVUninstaller.exe.zevz
    # The map is written by the same link as the program, moments before it.
    if [ ! -f "$map" ] || [ "$(stat -c %Y "$map")" -lt "$(($(stat -c %Y "$setup_x86") - 60))" ]; then
        echo
        echo "No link map beside the x86 setup.exe ($map): its parts are not shown."
        return 0
    fi
    echo
    echo "| setup.exe x86, part by part (link map) | bytes |"
    echo "|---|---|"
    while IFS=$'\t' read -r part bytes; do
        echo "| $part | $bytes ($(kilobytes "$bytes")) |"
    done < <(perl bench/size-parts.pl "$map")
    local rsrc
    rsrc=$(i686-w64-mingw32-objdump -h "$setup_x86" | awk '$2 == ".rsrc" { print $3 }')
    rsrc=$((16#${rsrc:-0}))
    if [ -f "$packed" ]; then
        local packed_size unpacked_size setacl_size
        packed_size=$(stat -c %s "$packed")
        unpacked_size=$(stat -c %s "$build/bin/ZEVUninstaller.exe")
        setacl_size=$(stat -c %s "$build/bin/ZEV-SetACL.exe")
        echo "| resource: the uninstaller, packed (unpacked $unpacked_size, $(kilobytes "$unpacked_size"), with the permission tool inside it, $(kilobytes "$setacl_size") unpacked) | $packed_size ($(kilobytes "$packed_size")) |"
        rsrc=$((rsrc - packed_size))
    fi
    echo "| resources: texts of twelve languages, pictures, icon, manifest, version | $rsrc ($(kilobytes "$rsrc")) |"
}

# Our processes' memory per package, and how much the peak private bytes grow per file.
memory_table() {
    # Growth per file: the peak private bytes beyond those of the smallest package of many small files, per
    # file more (packages of the same kind only, so that file sizes, registry values and shortcuts do not
    # blur it).
    local base_id="" base_files=0 tag id files total
    for shape in "${package_shapes[@]}"; do
        IFS='|' read -r id _ files _ total _ <<<"$shape"
        if [ "$files" -gt 1 ] && [ "$total" = 0 ] && [ -n "${result[$id.private]:-}" ] && { [ -z "$base_id" ] || [ "$files" -lt "$base_files" ]; }; then
            base_id=$id
            base_files=$files
        fi
    done
    echo "| package | install: peak working set | install: peak private bytes | private bytes per file beyond $base_id | uninstall: peak working set | uninstall: peak private bytes |"
    echo "|---|---|---|---|---|---|"
    for tag in "" .cold; do
        for shape in "${package_shapes[@]}"; do
            IFS='|' read -r id _ files _ total _ <<<"$shape"
            [ -n "${result[$id$tag.ws]:-}" ] || continue
            local growth="–"
            if [ -z "$tag" ] && [ -n "$base_id" ] && [ "$total" = 0 ] && [ "$files" -gt "$base_files" ]; then
                growth=$(awk -v a="${result[$id.private]}" -v b="${result[$base_id.private]}" -v n=$((files - base_files)) \
                    'BEGIN { printf "%+.0f bytes (%+.1f MB in all)", (a - b) / n, (a - b) / 1048576 }')
            fi
            local uninstall_ws="–" uninstall_private="–"
            if [ -n "${result[$id$tag.uninstall.ws]:-}" ]; then
                uninstall_ws=$(megabytes "${result[$id$tag.uninstall.ws]}")
                uninstall_private=$(megabytes "${result[$id$tag.uninstall.private]}")
            fi
            echo "| $id${tag:+, cold cache} | $(megabytes "${result[$id$tag.ws]}") | $(megabytes "${result[$id$tag.private]}")" \
                "| $growth | $uninstall_ws | $uninstall_private |"
        done
    done
}

report_name=latest.md
[ $large_run = 0 ] || report_name=large.md
report=$work/results/$report_name
{
    echo "# Benchmark results"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo 'no git')," \
        "$([ $quick = 1 ] && echo 'quick run' || echo 'full run'):" \
        "$([ "$runs" = 1 ] && echo '1 run' || echo "median of $runs runs, the fastest and slowest in brackets")" \
        "after a discarded first run, the programs in a random order in each run;" \
        "$(nproc) cores; $($ZEV_WINE --version 2>/dev/null || echo Wine)."
    echo "setup.exe measured: $setup_x64 ($(md5sum "$setup_x64" | cut -c1-12))."
    echo "Load average at the start: $load_at_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg)." \
        "Under Wine every file operation waits on the wineserver, so a loaded machine inflates all times."
    echo "Times are measured on the Windows side by bench/launch.exe, from CreateProcessW to the end of the process;" \
        "our uninstall until its program folder and its own file, removed by a copy of it after it ended, are gone."
    echo
    echo "| package | step | ours | raw copy / delete tree | NSIS | MSI | ours/raw | ours/NSIS |"
    echo "|---|---|---|---|---|---|---|---|"
    for shape in "${package_shapes[@]}"; do
        IFS='|' read -r id _ <<<"$shape"
        times_row "$id" "$id ($(describe "$shape"))" install install
        times_row "$id" "$id" uninstall uninstall
        if [ -n "${result[$id.install.cold.ours]:-}" ]; then
            times_row "$id" "$id" "install, cold cache" install.cold
            times_row "$id" "$id" "uninstall, cold cache" uninstall.cold
        fi
        if [ $profile = 1 ] && [ -n "${result[$id.install.ours-nolog]:-}" ]; then
            echo "| $id | install, no KEEPLOGFILE | $(seconds "${result[$id.install.ours-nolog]}") | | | |" \
                "$(ratio "${result[$id.install.ours-nolog]}" "${result[$id.install.raw]}") | |"
            echo "| $id | install, one wildcard line | $(seconds "${result[$id.install.ours-wildcard]}") | | | |" \
                "$(ratio "${result[$id.install.ours-wildcard]}" "${result[$id.install.raw]}") | |"
            if [ -n "${result[$id.install.ours-filesonly]:-}" ]; then
                echo "| $id | install, files only | $(seconds "${result[$id.install.ours-filesonly]}") | | | |" \
                    "$(ratio "${result[$id.install.ours-filesonly]}" "${result[$id.install.raw]}") | |"
            fi
        fi
    done
    echo
    echo "| size | bytes |"
    echo "|---|---|"
    echo "| setup.exe x86 (uninstaller and resources inside) | $(stat -c %s "$setup_x86") ($(kilobytes "$(stat -c %s "$setup_x86")")) |"
    echo "| setup.exe x64 (uninstaller and resources inside) | $(stat -c %s "$setup_x64") ($(kilobytes "$(stat -c %s "$setup_x64")")) |"
    echo "| NSIS installer of package one (amd64-unicode stub, no compression) | ${result[one.nsis.size]} ($(kilobytes "${result[one.nsis.size]}")) |"
    size_parts
    echo
    memory_table
    echo
    echo "Notes:"
    echo "- ours: \`setup.exe /SILENT /D=\"C:\\bench\\...\"\`, a plain ZEVset.dat with one <INSTALL> line per file and KEEPLOGFILE:1;" \
        "uninstall: \`Uninstall-<name>.exe \"<folder>\\ZEVun.dat\" /AUTO\`."
    case $ours_uninstall in
    yes) ;;
    *) echo "- ours, uninstall: pending: this build writes no ZEVun.dat into the program folder yet." ;;
    esac
    if [ "$ours_registry" != yes ] || [ "$ours_links" != yes ]; then
        echo "- registry values and shortcuts: this build does not carry out <REGISTRY> ($ours_registry) and <LINKS>" \
            "($ours_links) yet; the peers were measured without them too, so that all install the same."
    fi
    if [ -n "$not_gone" ]; then
        echo "- ours, uninstall: the program folder or the uninstaller's file was still there 60 s after the uninstaller" \
            "ended in $(echo $not_gone | sed 's/ /, /g') (the time then includes the 60 s waited)."
    fi
    if [ -n "$cold_note" ]; then
        echo "- $cold_note."
    elif [ -n "$cold_ids" ]; then
        echo "- cold cache: \`sync\` and \`echo 3 > /proc/sys/vm/drop_caches\` before each program measured (after the" \
            "clean-up before it), $([ "$cold_runs" = 1 ] && echo '1 run' || echo "median of $cold_runs runs"), no" \
            "warming run, for $(echo $cold_ids | sed 's/ /, /g') ($(echo $cold_programs | sed 's/ /, /g')). The launcher and the wineserver are already running, so part of Wine's" \
            "libraries is back in the cache when the program starts."
    else
        echo "- cold cache: not measured in this run (see bench/run.sh --help)."
    fi
    for shape in "${package_shapes[@]}"; do
        IFS='|' read -r id _ <<<"$shape"
        if [[ $no_msi_ids == *" $id "* ]]; then
            local_estimate=""
            if [ -n "${result[many-1000.install.msi]:-}" ]; then
                local_estimate=$(awk -v ms="${result[many-1000.install.msi]}" -v un="${result[many-1000.uninstall.msi]:-0}" \
                    'BEGIN { printf "; its install and removal of 1,000 components took %.1f s here, so %.0f min or more per run for 100,000 at the same rate", (ms + un) / 1000, (ms + un) * 100 / 60000 }')
            fi
            echo "- MSI is left out for $id: one component per file makes wixl and msiexec too slow at this size$local_estimate."
        fi
    done
    for shape in "${package_shapes[@]}"; do
        IFS='|' read -r id _ <<<"$shape"
        if [[ $ours_only_ids == *" $id "* ]]; then
            echo "- $id: ours only, 1 run without a discarded first run (its peers would add the best part of an hour;" \
                "\`bench/run.sh --large\` measures them beside it); its definition names its folders by wildcard lines, since a" \
                "definition holds at most 32,767 lines."
        fi
    done
    echo "- raw copy: bench/rawcopy.exe (FindFirstFileW, CreateDirectoryW, CopyFileW); delete tree: the same program" \
        "with DeleteFileW and RemoveDirectoryW."
    echo "- NSIS: makensis $(makensis -VERSION 2>/dev/null), Target amd64-unicode, SetCompress off, \`/S /D=...\`;" \
        "its uninstaller deletes file by file and runs in place (\`/S _?=folder\`) so that the wait covers its work."
    echo "- MSI: wixl $(wixl --version 2>/dev/null) with one component per file and \`msiexec /i ... /qn\`;" \
        "wixl always compresses its embedded cabinet (MSZIP; the random contents do not shrink)."
    echo "- memory: PROCESS_MEMORY_COUNTERS_EX of our setup and uninstaller processes (PeakWorkingSetSize, PeakPagefileUsage), read when it" \
        "ended, or the largest value seen while it ran when Wine had nothing left to report. Under Wine they come" \
        "from the Linux process and include Wine's own libraries."
} >"$report"
cp "$report" "bench/results/$report_name"

echo
cat "$report"

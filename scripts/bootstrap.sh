#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
# Idempotent: when everything is there it only checks. Never installs wine32 or the i386 architecture.
#   bootstrap.sh           the build, the tests, the demo
#   bootstrap.sh --bench   also what bench/run.sh measures our setup program against
set -euo pipefail
cd "$(dirname "$0")/.."

bench=0
for argument in "$@"; do
    case $argument in
    --bench) bench=1 ;;
    *)
        echo "usage: $0 [--bench]" >&2
        exit 2
        ;;
    esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Every program our scripts and builds call, each with the package that brings it. A program that is
# missing gets its package installed even when dpkg lists that package, and is looked for again after.
tools=(
    "cmake cmake" "ninja ninja-build" "g++ g++" "clang clang" "clang++ clang"
    "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix" "i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix"
    "x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64" "x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64"
    "i686-w64-mingw32-windres binutils-mingw-w64-i686"
    "wine wine" "wineserver wine"
    "Xvfb xvfb" "xdpyinfo x11-utils" "xdotool xdotool" "import imagemagick" "convert imagemagick"
    "file file" "git git" "perl perl-base" "md5sum coreutils"
    "osslsigncode osslsigncode" "openssl openssl"
    "dpkg-source dpkg-dev" "localedef libc-bin"
)
bench_tools=("makensis nsis" "wixl wixl")
# Packages without a program of their own to look for: libraries, sources, fonts, locale data.
# zlib1g-dev: the native unit tests of the unpacking of carried programs; perl (not only perl-base): the
# build packs the uninstaller with its Compress::Zlib.
packages=(googletest libz-mingw-w64-dev zlib1g-dev perl wine64 locales fonts-ipafont-gothic)

[ $bench = 0 ] || tools+=("${bench_tools[@]}")

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

install_packages() {
    echo "bootstrap: installing $*"
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
for tool in "${tools[@]}"; do
    read -r command package <<<"$tool"
    if ! command -v "$command" >/dev/null 2>&1 || ! installed "$package"; then
        [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] || install_packages "${missing[@]}"

status=0
for tool in "${tools[@]}"; do
    read -r command package <<<"$tool"
    if ! command -v "$command" >/dev/null 2>&1; then
        echo "bootstrap: $command is still missing after installing $package" >&2
        status=1
    fi
done
[ $status -eq 0 ] || exit 1

# The sanitizers' and libFuzzer's runtime belongs to one clang version: the one `clang` runs here.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -1)
if [ -z "$clang_major" ]; then
    echo "bootstrap: cannot tell the clang version from: $(clang --version | head -1)" >&2
    exit 1
fi
clang_runtime=libclang-rt-$clang_major-dev
if ! installed "$clang_runtime"; then
    install_packages "$clang_runtime"
fi

# The language tests run setup under a Russian and a Japanese locale; Wine takes its code page from it.
for locale in ru_RU ja_JP; do
    if ! locale -a 2>/dev/null | grep -qx "$locale.utf8"; then
        echo "bootstrap: generating the $locale.UTF-8 locale"
        $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    fi
done

if dpkg --print-foreign-architectures | grep -qx i386; then
    echo "bootstrap: warning: the i386 architecture is enabled on this machine; our scripts never need it" >&2
fi

# libpng: our build cross-compiles it from Debian's source package, at one pinned version. When the
# archive no longer offers that version, the newest one it offers is taken instead; the version used is
# written to the marker file, which the build prints. apt needs a source entry for this; it is derived
# from the machine's own entries, so no archive address lives here.
libpng_pinned=1.6.39-2+deb12u5
libpng_dir=third_party/src/libpng
libpng_marker=$libpng_dir/.zev-version

add_source_entry() {
    local source_list=/etc/apt/sources.list.d/zev-deb-src.sources
    [ ! -f "$source_list" ] || return 0
    echo "bootstrap: adding a source entry for apt beside the machine's own entries"
    local entries="" file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] && [ "$file" != "$source_list" ] || continue
        # Each stanza of the main archive's binary packages becomes the same stanza for source
        # packages (the security archive's pool does not serve sources here).
        entries+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Enabled: *no/ && !/-security/ {
                sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file")
        entries+=$'\n\n'
    done
    if [ -f /etc/apt/sources.list ]; then
        # One-line entries: "deb [options] URI suite components" -> the same with deb-src.
        entries+=$(awk '$1 == "deb" && !/-security/ {
                i = 2; options = ""
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                uri = $i; suite = $(i + 1); components = ""
                for (j = i + 2; j <= NF; j++) components = components " " $j
                printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n\n", uri, suite, components
            }' /etc/apt/sources.list)
    fi
    if ! grep -q 'deb-src' <<<"$entries"; then
        echo "bootstrap: no apt entries to derive a source entry from" >&2
        exit 1
    fi
    printf '%s\n' "$entries" | $sudo tee "$source_list" >/dev/null
    $sudo apt-get update -qq
}

# The versions of the libpng source package the archive offers, one a line.
libpng_offered() {
    apt-cache showsrc --only-source libpng1.6 2>/dev/null | sed -n 's/^Version: //p'
}

# The newest of the versions given on standard input.
newest_version() {
    local newest="" version
    while read -r version; do
        if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
            newest=$version
        fi
    done
    echo "$newest"
}

libpng_present=$(cat "$libpng_marker" 2>/dev/null || true)
if [ "$libpng_present" != "$libpng_pinned" ]; then
    add_source_entry
    offered=$(libpng_offered)
    if [ -z "$offered" ]; then
        # A stale package index is the usual reason; look again once.
        $sudo apt-get update -qq
        offered=$(libpng_offered)
    fi
    if grep -qxF "$libpng_pinned" <<<"$offered"; then
        libpng_version=$libpng_pinned
    else
        libpng_version=$(newest_version <<<"$offered")
        if [ -z "$libpng_version" ]; then
            echo "bootstrap: the archive offers no libpng1.6 source package" >&2
            exit 1
        fi
        echo "bootstrap: the pinned libpng source package $libpng_pinned has left the archive;" \
            "using $libpng_version, the newest it offers"
    fi
    if [ "$libpng_present" != "$libpng_version" ]; then
        echo "bootstrap: fetching the libpng source package $libpng_version"
        fetch=$(mktemp -d)
        # The download lands in our own scratch folder, which apt's unprivileged user cannot write to.
        apt_options=()
        [ "$(id -u)" -ne 0 ] || apt_options=(-o APT::Sandbox::User=root)
        (cd "$fetch" && apt-get "${apt_options[@]}" source -qq "libpng1.6=$libpng_version" >/dev/null) || {
            $sudo apt-get update -qq
            (cd "$fetch" && apt-get "${apt_options[@]}" source -qq "libpng1.6=$libpng_version" >/dev/null)
        }
        rm -rf "$libpng_dir"
        mkdir -p "$(dirname "$libpng_dir")"
        mv "$fetch"/libpng1.6-*/ "$libpng_dir"
        rm -rf "$fetch"
        echo "$libpng_version" >"$libpng_marker"
    fi
    echo "bootstrap: libpng source package $libpng_version"
fi

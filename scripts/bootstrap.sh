#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
# Idempotent: when everything is there it only checks. Never installs wine32 or the i386 architecture.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev googletest
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    libz-mingw-w64-dev
    wine64 wine
    xvfb x11-utils xdotool imagemagick
    dpkg-dev
    locales fonts-ipafont-gothic
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "bootstrap: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The language tests run setup under a Russian and a Japanese locale; Wine takes its code page from it.
for locale in ru_RU ja_JP; do
    if ! locale -a 2>/dev/null | grep -qx "$locale.utf8"; then
        echo "bootstrap: generating the $locale.UTF-8 locale"
        sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    fi
done

if dpkg --print-foreign-architectures | grep -qx i386; then
    echo "bootstrap: warning: the i386 architecture is enabled on this machine; our scripts never need it" >&2
fi

# libpng: our build cross-compiles it from Debian's source package, at one pinned version. apt needs a
# source entry for that; it is derived from the machine's own entries, so no archive address lives here.
libpng_version=1.6.39-2+deb12u5
libpng_dir=third_party/src/libpng
cd "$(dirname "$0")/.."
if [ "$(cat "$libpng_dir/.zev-version" 2>/dev/null || true)" != "$libpng_version" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    source_list=/etc/apt/sources.list.d/zev-deb-src.sources
    if [ ! -f "$source_list" ]; then
        echo "bootstrap: adding a source entry for apt beside the machine's own entries"
        entries=""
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
    fi
    echo "bootstrap: fetching the libpng source package $libpng_version"
    fetch=$(mktemp -d)
    # The download lands in our own scratch folder, which apt's unprivileged user cannot write to.
    apt_options=()
    [ "$(id -u)" -ne 0 ] || apt_options=(-o APT::Sandbox::User=root)
    (cd "$fetch" && apt-get "${apt_options[@]}" source -qq "libpng1.6=$libpng_version" >/dev/null) || {
        # A stale package index is the usual reason; look again once.
        $sudo apt-get update -qq
        (cd "$fetch" && apt-get "${apt_options[@]}" source -qq "libpng1.6=$libpng_version" >/dev/null)
    }
    rm -rf "$libpng_dir"
    mkdir -p "$(dirname "$libpng_dir")"
    mv "$fetch"/libpng1.6-*/ "$libpng_dir"
    rm -rf "$fetch"
    echo "$libpng_version" > "$libpng_dir/.zev-version"
fi

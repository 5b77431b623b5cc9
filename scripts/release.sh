#!/usr/bin/env bash
# Makes a release of this tree: checks that the tree's version is the release's and,
# before it builds anything, every option and what it names (packaging/package.sh
# --check), builds the win32-release and native-release presets and packages their
# programs (packaging/package.sh) into build/release/quippet-<version>/ (or --out DIR).
#
#   QUIPPET_SIGNING_PASSWORD=... scripts/release.sh [--version 7.2.N]
#       --pkcs12 maker.p12 --upgrade-host updates.example.org
#       --ip-tracer https://tracer.example.org [--maker-site URL] [--next-key next.crt]
#   scripts/release.sh --version 7.2.N --password-file pass.txt --pkcs12 maker.p12 ...
#   scripts/release.sh --version 7.2.N --unsigned
#
# The version is the one given, or else the tag on HEAD (v7.2.N); both, when
# present, must equal the version in CMakeLists.txt. A signed release is made only
# from a tree without uncommitted changes. The client is built with the maker's site
# (--maker-site, by default http:// and the upgrade host) and --ip-tracer as its
# built-in addresses; without them the placeholders stay. Every option but --version
# and --out goes to package.sh.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

fail() {
    echo "release: $*" >&2
    exit 1
}

given= out= unsigned=0
declare -A built_in=()
package_options=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --version | --out)
        [[ $# -ge 2 ]] || fail "$1 needs a value"
        if [[ $1 == --version ]]; then given=$2; else out=$2; fi
        shift 2
        ;;
    --maker-site | --ip-tracer | --upgrade-host | --upgrade-port)
        [[ $# -ge 2 ]] || fail "$1 needs a value"
        built_in[$1]=$2
        package_options+=("$1" "$2")
        shift 2
        ;;
    *)
        [[ $1 == --unsigned ]] && unsigned=1
        package_options+=("$1")
        shift
        ;;
    esac
done

tree=$(sed -n 's/^project(quippet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $tree ]] || fail "cannot read the version from CMakeLists.txt"
tag=
if git rev-parse --git-dir >/dev/null 2>&1; then
    tag=$(git describe --exact-match --tags --match 'v*' HEAD 2>/dev/null || true)
    tag=${tag#v}
fi
if [[ -n $given && $given != "$tree" ]]; then
    fail "the tree is version $tree, not $given: set project(quippet VERSION $given) first"
fi
if [[ -n $tag && $tag != "$tree" ]]; then
    fail "HEAD is tagged v$tag but the tree is version $tree"
fi
if [[ -z $given && -z $tag ]]; then
    fail "no release version: tag HEAD v$tree or give --version $tree"
fi
if [[ $unsigned == 0 ]] && git rev-parse --git-dir >/dev/null 2>&1 &&
    [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    fail "the tree has uncommitted changes: a signed release is made from committed code only"
fi

# The addresses the client has built in, as package.sh will expect them; a cache
# entry removed takes the build's placeholder again.
host=${built_in[--upgrade-host]:-} port=${built_in[--upgrade-port]:-}
maker_site=${built_in[--maker-site]:-${host:+http://$host${port:+:$port}}}
addresses=()
for setting in "QUIPPET_HELP_SERVER_ADDRESS=$maker_site" \
    "QUIPPET_IP_TRACER_ADDRESS=${built_in[--ip-tracer]:-}"; do
    if [[ $setting == *= ]]; then addresses+=("-U${setting%=}"); else addresses+=("-D$setting"); fi
done

out=${out:-build/release/quippet-$tree}
bash scripts/install-deps.sh
bash packaging/package.sh --check --version "$tree" --out "$out" "${package_options[@]}"
cmake --preset win32-release "${addresses[@]}"
cmake --build --preset win32-release
# The chat server's Debian package comes from the Linux release build.
cmake --preset native-release
cmake --build --preset native-release
bash packaging/package.sh --programs build/win32-release/bin --version "$tree" --out "$out" \
    --linux-server build/native-release/bin/quippet-server "${package_options[@]}"

#!/usr/bin/env bash
# Makes a release of this tree: checks that the tree's version is the release's,
# builds the win32-release and native-release presets and packages their programs
# (packaging/package.sh) into build/release/quippet-<version>/ (or --out DIR).
#
#   QUIPPET_SIGNING_PASSWORD=... scripts/release.sh [--version 7.2.N]
#       --pkcs12 maker.p12 --upgrade-host updates.example.org [--next-key next.crt]
#   scripts/release.sh --version 7.2.N --password-file pass.txt --pkcs12 maker.p12 ...
#   scripts/release.sh --version 7.2.N --unsigned
#
# The version is the one given, or else the tag on HEAD (v7.2.N); both, when
# present, must equal the version in CMakeLists.txt. A signed release is made only
# from a tree without uncommitted changes. Every other option goes to package.sh.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

fail() {
    echo "release: $*" >&2
    exit 1
}

given= out= unsigned=0
package_options=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --version | --out)
        [[ $# -ge 2 ]] || fail "$1 needs a value"
        if [[ $1 == --version ]]; then given=$2; else out=$2; fi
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

bash scripts/install-deps.sh
cmake --preset win32-release
cmake --build --preset win32-release
# The chat server's Debian package comes from the Linux release build.
cmake --preset native-release
cmake --build --preset native-release
bash packaging/package.sh --programs build/win32-release/bin --version "$tree" \
    --out "${out:-build/release/quippet-$tree}" \
    --linux-server build/native-release/bin/quippet-server "${package_options[@]}"

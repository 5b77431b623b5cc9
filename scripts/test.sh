#!/usr/bin/env bash
# Checks the format of the C++ sources, builds both presets (warnings are errors),
# runs clang-tidy on the portable code and runs every test: the native unit tests,
# then the Win32 tests inside a private Wine session (each end-to-end test program
# opens a session of its own). Exits non-zero when a check, a build or a test fails.
#
#   scripts/test.sh
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1

bash scripts/install-deps.sh || exit 1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failures=()

# Configures and builds preset $1; true when both succeed.
build() {
    echo "=== build $1"
    if cmake --preset "$1" >"$logs/configure-$1.log" 2>&1 && cmake --build --preset "$1"; then
        return 0
    fi
    cat "$logs/configure-$1.log"
    failures+=("build $1")
    return 1
}

# Runs ctest for preset $1 (through the command prefix in the remaining arguments).
run_tests() {
    local preset=$1
    shift
    echo "=== test $preset"
    if ! "$@" ctest --preset "$preset" --no-tests=ignore 2>&1 | tee "$logs/test-$preset.log"; then
        failures+=("test $preset")
    fi
}

# Every C++ source of the repository is as clang-format would write it.
check_format() {
    echo "=== check format"
    if ! git ls-files -z '*.cpp' '*.h' '*.cpp.in' | xargs -0 clang-format --dry-run -Werror; then
        failures+=("check format")
    fi
}

# The portable code (the client's core, the upgrade utility's and the server)
# is clean of the checks in .clang-tidy; one file per process, in
# parallel, with the native build's compile commands (whose GCC-only warning options
# clang does not know).
check_tidy() {
    echo "=== check tidy"
    if ! git ls-files -z -- "${core_folders[@]}" | grep -z '\.cpp$' |
        xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build/native --quiet --warnings-as-errors='*' \
            --extra-arg=-Wno-unknown-warning-option \
            >"$logs/tidy.log" 2>&1; then
        grep -v -E '^[0-9]+ warnings? generated' "$logs/tidy.log"
        failures+=("check tidy")
    fi
}

# The folders of the portable code, which clang-tidy checks.
core_folders=(platform common protocol text connection records session window upgrade server)

check_format
native_built=0
win32_built=0
build native && native_built=1
[[ $native_built == 1 ]] && check_tidy
build win32 && win32_built=1
[[ $native_built == 1 ]] && run_tests native
[[ $win32_built == 1 ]] && run_tests win32 scripts/with-wine.sh

echo "=== summary"
for preset in native win32; do
    if [[ -f $logs/test-$preset.log ]]; then
        grep -E 'tests passed|No tests were found|Total Test time' "$logs/test-$preset.log" |
            sed "s/^/$preset: /"
    fi
done
if [[ ${#failures[@]} -gt 0 ]]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    exit 1
fi
echo "all builds and tests passed"

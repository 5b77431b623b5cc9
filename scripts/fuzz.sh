#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (with ASan and UBSan) in
# build/fuzz and runs each for as long as one asks, from its committed seed corpus.
# What a run learns goes to build/fuzz/corpus/<target>/; a crash is left in
# build/fuzz/crashes/<target>/, to be fixed and committed as a seed in
# fuzz/corpus/<target>/. The targets run side by side; exits non-zero when any crashed.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]    (default: 60 seconds, every target)
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo" || exit 1

seconds=${1:-60}
shift || true
# The longest input each target is given: the line-based formats go well past
# libFuzzer's default, since faults of long lines hide behind small inputs.
declare -A max_len=(
    [settings_file]=262144
    [server_pins]=262144
    [upgrade_settings]=262144
    [http_reply]=262144
    [program_version]=16384
    [server_message]=16384
    [chat_room]=65536
    [server_files]=65536
    [block_meaning]=16384
    [received_text]=16384
)
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(settings_file server_pins upgrade_settings http_reply program_version server_message
        chat_room server_files block_meaning received_text)
fi

bash scripts/install-deps.sh fuzz || exit 1
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIPPET_SANITIZE=ON -DQUIPPET_FUZZ=ON >/dev/null || exit 1
cmake --build "$build" --target "${targets[@]/#/fuzz_}" || exit 1

pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/crashes/$target"
    "$build/bin/fuzz_$target" -max_len="${max_len[$target]}" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: no crash ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/${targets[$i]}.log"))"
    else
        echo "${targets[$i]}: CRASHED, see $build/${targets[$i]}.log and $build/crashes/${targets[$i]}/"
        status=1
    fi
done
exit $status

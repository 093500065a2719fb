#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer), replays the saved regressions, then runs
# each target for SECONDS (default 60) from the seed corpus and prints per
# target the executions run and the crashes found. Crash inputs land in
# build-fuzz/crashes/TARGET/; the exit status is 1 when there is any.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="$here/build-fuzz"
targets=(fuzz_markers fuzz_infodat fuzz_package)

source "$here/scripts/packages.sh"
install_missing "${fuzz_packages[@]}"

cd "$here"
cmake --preset fuzz >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"

ctest --test-dir "$build" -L fuzz --output-on-failure

rm -rf "$build/seeds"
python3 "$here/fuzz/make-seeds.py" "$build/seeds"

dictionary() {
    case "$1" in
    fuzz_infodat) echo "-dict=$here/fuzz/infodat.dict" ;;
    fuzz_package) echo "-dict=$here/fuzz/package.dict" ;;
    esac
}

total_crashes=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/crashes/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    before="$(find "$artifacts" -type f | wc -l)"

    status=0
    # shellcheck disable=SC2046
    "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" $(dictionary "$target") \
        "$corpus" "$build/seeds/$target" >"$log" 2>&1 || status=$?

    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    [ -n "$runs" ] || runs="$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')"
    crashes=$(( $(find "$artifacts" -type f | wc -l) - before ))
    if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
        crashes=1
    fi
    printf '%-14s %12s executions %4d crashes\n' "$target" "${runs:-0}" "$crashes"
    if [ "$crashes" -ne 0 ]; then
        tail -n 40 "$log"
        total_crashes=$(( total_crashes + crashes ))
    fi
done

[ "$total_crashes" -eq 0 ]

#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (preset "asan", into build-asan) and runs the tests, except the end-to-end,
# benchmark and packaging ones, with leak checking. Leaks that third-party
# libraries report at exit are suppressed by scripts/lsan.supp.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-asan"

source "$here/scripts/packages.sh"
install_missing "${sanitizer_packages[@]}"

start=$(date +%s)
cd "$here"
cmake --preset asan >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Time bounds in the tests are for plain builds; instrumented code runs slower.
export VORSK_SLOW_BUILD_FACTOR=4
ctest --test-dir "$build" -LE "e2e|bench|packaging" --output-on-failure --parallel "$(nproc)" --timeout 600
echo "Sanitizer lane passed in $(( $(date +%s) - start )) s"

# ---- ThreadSanitizer: intake's worker threads --------------------------------
# The window-free units, the package reader, the intake window tests,
# vorsk-rename (which reads on the same workers) and the list's sort (its
# texts gathered and sorted beside the window's thread), built with ThreadSanitizer
# (preset "tsan", into build-tsan). Qt and the C library
# are not instrumented, so their insides are not judged (their own locks are
# invisible to the sanitizer): only the program's own accesses are.
tsan_start=$(date +%s)
tsan_build="$here/build-tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$(nproc)"
(
    export TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1"
    export VORSK_SLOW_BUILD_FACTOR=8
    ctest --test-dir "$tsan_build" -L "unit|archive|cli" -LE ui --output-on-failure --parallel "$(nproc)" --timeout 600
    ctest --test-dir "$tsan_build" -R '^ui\.(test_mainwindow_intake|test_filelistsorter|test_filelistview)$' \
        --output-on-failure --timeout 600
)
echo "ThreadSanitizer part passed in $(( $(date +%s) - tsan_start )) s"

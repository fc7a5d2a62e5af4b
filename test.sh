#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Window tests need a
# display: without one the tests run under a virtual X server. Under CI (or
# with QEL_SANITIZE=1) the tests run a second time, built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and the threaded suites a third time, built
# with ThreadSanitizer. Each stage ends with a line saying how long it took.
# Each build stage's line also gives its build folder's size. Under CI each
# build folder is removed once its tests have passed: only one of them at a
# time needs to be on the disk.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

stage_start=$SECONDS
stage_done() {
  if [ -n "${2:-}" ]; then
    echo "== $1 took $((SECONDS - stage_start)) s; $2 holds $(du -sh "$2" | cut -f1)"
  else
    echo "== $1 took $((SECONDS - stage_start)) s"
  fi
  stage_start=$SECONDS
}
# A SIGPIPE that another process sends a suite is ignored and named in the
# suite's output (tests/support/test_process.cpp); ctest shows no passing
# suite's output, so its log is searched here.
signals_sent() {
  grep -h "SIGPIPE sent by process" "$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}
finished_with() {
  if [ "${CI:-}" = "true" ]; then
    echo "== removing $1, its tests done"
    rm -rf "$1"
  fi
}

"$top/scripts/setup.sh"
stage_done "set-up and build" "$top/build"

with_display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  with_display=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi

"${with_display[@]}" ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)" "$@"
signals_sent "$top/build"
stage_done "tests"
finished_with "$top/build"

if [ "${CI:-}" = "true" ] || [ "${QEL_SANITIZE:-}" = "1" ]; then
  echo "== the tests again, under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake --preset sanitize -S "$top" >/dev/null
  cmake --build "$top/build-sanitize" -j "$(nproc)"
  stage_done "sanitizer build" "$top/build-sanitize"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$top/tests/sanitizer_suppressions.txt" \
    "${with_display[@]}" ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$(nproc)" "$@"
  signals_sent "$top/build-sanitize"
  stage_done "sanitizer tests"
  finished_with "$top/build-sanitize"

  echo "== the threaded suites again, under ThreadSanitizer"
  cmake --preset tsan -S "$top" >/dev/null
  cmake --build "$top/build-tsan" -j "$(nproc)"
  stage_done "ThreadSanitizer build" "$top/build-tsan"
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/tsan_suppressions.txt" \
    "${with_display[@]}" ctest --test-dir "$top/build-tsan" --output-on-failure -j "$(nproc)" --no-tests=ignore "$@"
  signals_sent "$top/build-tsan"
  stage_done "ThreadSanitizer tests"
  finished_with "$top/build-tsan"
fi

#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own, runs the suite on SQLite without stopping at the first report,
# then prints every report and their count. Exits non-zero when any report was made.
# A full build of its own: not part of the test command.
#   KOGPOS_SAN_BUILD  build folder (build-san)
#   KOGPOS_SAN_JOBS   build and test jobs (4)
#   KOGPOS_SAN_TESTS  ctest -R pattern limiting the run (all tests)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${KOGPOS_SAN_BUILD:-build-san}
jobs=${KOGPOS_SAN_JOBS:-4}
logs=$root/$dir/sanitizer-logs
# Unoptimised with line tables only: the build is a full one of its own, and the
# reports need file and line, not variables.
flags="-O0 -g1 -fsanitize=address,undefined -fsanitize-recover=address -fno-omit-frame-pointer"

# Reports go to files, one per process, so tests that read a child's output are not disturbed.
# Leak checking is off: the toolkit's own caches are held until exit by design.
mkdir -p "$logs"
export ASAN_OPTIONS="halt_on_error=0:detect_leaks=0:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=0:print_stacktrace=1:log_path=$logs/ubsan"
export QT_QPA_PLATFORM=offscreen
unset KOGPOS_TEST_PG KOGPOS_TEST_PG_USER

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || exit 2
# The test programs and what they run; the benchmarks are not needed.
cmake --build "$dir" -j"$jobs" --target test_platform test_schema test_core test_lookups test_pos test_app \
  test_tools test_e2e || exit 2

# Only the suite's own run counts; test discovery during the build also ran the programs.
rm -f "$logs"/asan.* "$logs"/ubsan.*
status=0
(cd "$dir" && ctest -j"$jobs" --output-on-failure ${KOGPOS_SAN_TESTS:+-R "$KOGPOS_SAN_TESTS"}) || status=1

shopt -s nullglob
files=("$logs"/asan.* "$logs"/ubsan.*)
reports=0
asan=0
ubsan=0
if [ ${#files[@]} -gt 0 ]; then
  cat "${files[@]}"
  asan=$(cat "${files[@]}" | grep -c 'ERROR: AddressSanitizer' || true)
  ubsan=$(cat "${files[@]}" | grep -c 'runtime error:' || true)
  reports=$((asan + ubsan))
fi
echo "== sanitizer reports: $reports (AddressSanitizer $asan, UndefinedBehaviorSanitizer $ubsan)"
if [ "$ubsan" -gt 0 ]; then
  echo "== by place:"
  cat "${files[@]}" | grep -o '[^ ]*: runtime error: [^:]*' | sed 's/^[^ ]*\/\([^/]*:[0-9]*\):[0-9]*: /\1: /' | sort | uniq -c | sort -rn
fi
[ "$reports" -eq 0 ] || status=1
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds the project three ways (normal, AddressSanitizer +
# UndefinedBehaviorSanitizer, ThreadSanitizer for the threaded tests), runs the whole suite in each,
# a sample of the fault campaign, checks the Debian package and runs it as an installer would (a
# read-only root, a normal user), and runs the fuzz targets briefly. Exits non-zero on any failure.
#
# The tests mostly wait (on the line, on real intervals), so they run many at a time, and the
# sanitizer and fuzz builds run in the background at the lowest priority while the normal build's
# tests and checks wait. KEL_TEST_JOBS sets how many tests run at once.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
# Measured on two cores: at -j 2 the normal suite kept them 6 % busy; six tests per core keep its
# waits overlapping and its timing tests passing (docs/ci-time.md). Never more than 24 at once: at
# 90 (six per core on 15 cores) the pseudo-terminal timing tests missed their scaled replies, while
# 24 passed every run there.
test_jobs=$((jobs * 6))
[ "$test_jobs" -le 24 ] || test_jobs=24
test_jobs=${KEL_TEST_JOBS:-$test_jobs}
logs=build/ci
rm -rf "$logs"
mkdir -p "$logs"

echo "=== format: clang-format over the tracked sources"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format-14 --dry-run -Werror
echo "=== layers: no include from a higher layer (scripts/layers.txt)"
./scripts/check-layers.sh

build_preset() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

echo "=== dev: configure and build"
build_preset dev

# The sanitizer and fuzz builds, one after the other, each with its log and its status file.
background_builds() {
  local preset status
  for preset in asan tsan fuzz; do
    status=0
    build_preset "$preset" >"$logs/$preset.log" 2>&1 || status=$?
    echo "$status" >"$logs/$preset.status"
    [ "$status" -eq 0 ] || return "$status"
  done
}
# In a process group of its own, so that an early exit stops the whole build with it.
setsid nice -n 19 bash -c "$(declare -f build_preset background_builds); jobs=$jobs logs=$logs; \
  background_builds" &
builds=$!
trap 'kill -- -"$builds" 2>/dev/null || true' EXIT
# Waits for a background build and shows its log; fails when it failed or never finished.
await_build() {
  local preset=$1
  while [ ! -e "$logs/$preset.status" ] && kill -0 "$builds" 2>/dev/null; do sleep 1; done
  echo "=== $preset: configure and build (in the background)"
  cat "$logs/$preset.log" 2>/dev/null || true
  [ "$(cat "$logs/$preset.status" 2>/dev/null)" = 0 ] || {
    echo "=== the $preset build failed" >&2
    exit 1
  }
}

echo "=== dev: tests, $test_jobs at a time"
ctest --preset dev -j "$test_jobs"
# A seeded sample of the fault campaign: every operation kelcfg runs, each run with one fault on the
# line, judged against the fault-free run. Fails on a false success (a success that left anything
# but the fault-free result) or a hang. The whole campaign: build/dev/bench/fault_campaign.
echo "=== fault campaign: a seeded sample of one fault per run over every operation"
build/dev/bench/fault_campaign --runs 150 --seed 29 --jobs 2
echo "=== package: build it, run the installed programs from an unpacked root, validate"
./scripts/check-package.sh build/dev
# Its failure is reported at the end, so the sanitizer builds and the fuzz run still run.
echo "=== installed: the package read-only, run as a normal user against kelsim, the window scripted"
installed=0
./scripts/check-installed.sh build/dev || installed=$?

await_build asan
echo "=== asan: tests, $test_jobs at a time"
ctest --preset asan -j "$test_jobs"
await_build tsan
echo "=== tsan: the tests that run threads, $test_jobs at a time"
# ThreadSanitizer needs a fixed memory layout on kernels with high address randomisation.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" setarch "$(uname -m)" -R \
  ctest --preset tsan -j "$test_jobs"

await_build fuzz
wait "$builds"
echo "=== fuzz: a short run of each target, $jobs at a time"
# Each target in a work folder of its own; a crash, a leak or a time-out fails the stage after the
# others have run, with the target's last lines and the input under build/fuzz/NAME-*.
fuzz_one() {
  local target=$1 name status=0 output
  name=$(basename "$target")
  mkdir -p "build/fuzz/work/$name"
  "$target" -max_total_time=20 -artifact_prefix="build/fuzz/$name-" "build/fuzz/work/$name" \
    "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 || status=$?
  output=$(tail -n 2 "build/fuzz/$name.log")
  printf '%s (status %d)\n%s\n' "$name" "$status" "$output"
  return "$status"
}
export -f fuzz_one
targets=()
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target was built" >&2; exit 1; }
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' fuzz_one
if [ "$installed" -ne 0 ]; then
  echo "=== the installed run failed (status $installed): its failed checks are listed above" >&2
  exit 1
fi
echo "=== all tests passed"

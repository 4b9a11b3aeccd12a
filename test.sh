#!/usr/bin/env bash
# Installs what is missing, builds the project three ways (normal, AddressSanitizer +
# UndefinedBehaviorSanitizer, ThreadSanitizer for the threaded layers), runs the whole suite in each,
# a sample of the fault campaign, checks the Debian package and runs it as an installer would (a
# read-only root, a normal user), and runs the fuzz targets briefly. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)

echo "=== format: clang-format over the tracked sources"
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format-14 --dry-run -Werror
echo "=== layers: no include from a higher layer (scripts/layers.txt)"
./scripts/check-layers.sh

run_preset() {
  local preset=$1
  shift
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j 2 "$@"
}

run_preset dev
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
run_preset asan
# ThreadSanitizer needs a fixed memory layout on kernels with high address randomisation.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" setarch "$(uname -m)" -R bash -c \
  'cmake --preset tsan >/dev/null && cmake --build --preset tsan -j '"$jobs"' && ctest --preset tsan -j 2'

echo "=== fuzz: build and a short run of each target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus="fuzz/corpus/$(basename "$target")"
  mkdir -p build/fuzz/work
  "$target" -max_total_time=20 -artifact_prefix=build/fuzz/ build/fuzz/work "$corpus" 2>&1 | tail -n 2
done
if [ "$installed" -ne 0 ]; then
  echo "=== the installed run failed (status $installed): its failed checks are listed above" >&2
  exit 1
fi
echo "=== all tests passed"

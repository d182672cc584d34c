#!/usr/bin/env bash
# Command two: installs what is missing, builds, and runs every test: the CPU and
# GL suites of the Release build (GL tests under Xvfb with Mesa's llvmpipe), then
# the CPU suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
source scripts/xvfb.sh
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1
(cd "${VELTRIA_BUILD_DIR:-build}" && ctest --output-on-failure -j2)

if [ "${VELTRIA_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRIA_SANITIZE=ON
  cmake --build build-asan -j"$(nproc)"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j2 -L cpu)
fi

#!/usr/bin/env bash
# Command two: installs what is missing, builds, and runs every test: the CPU and
# GL suites of the Release build (GL tests under Xvfb with Mesa's llvmpipe), then
# the suite again built with AddressSanitizer and UndefinedBehaviorSanitizer:
# CPU and GL tests with leak checks (scripts/lsan.supp), all but the
# end-to-end screenshot tests (app_*e2e_test), whose frames of the full catalogue come too
# slowly under the sanitizers for their timing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
source scripts/xvfb.sh
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1
(cd "${VELTRIA_BUILD_DIR:-build}" && ctest --output-on-failure -j2) || { veltria_show_xvfb_log; exit 1; }

if [ "${VELTRIA_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRIA_SANITIZE=ON
  cmake --build build-asan -j"$(nproc)"
  (source scripts/lsan_env.sh && cd build-asan && ctest --output-on-failure -j2 -E '^app_[a-z_]*e2e_test$') \
    || { veltria_show_xvfb_log; exit 1; }
fi

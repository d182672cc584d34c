#!/usr/bin/env bash
# Configures and builds Veltria (Release) in build/ (or $VELTRIA_BUILD_DIR), which
# also generates the content.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELTRIA_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j"$(nproc)"

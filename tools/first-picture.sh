#!/usr/bin/env bash
# Start to first picture of each mesh given, in the program as a user starts
# it (--single-view --level 0 --screenshot --frames 1): its wall time with the
# mesh minus the wall time of the same command without one (the catalogue,
# the window and the programs), beside OpenSubdiv's topology, one uniform Loop
# refinement and the stencil table of the same mesh, timed in the same run by
# veltria-prep-bench (reading the file not included there). The program runs
# once with the GPU step on each route (--gpu-step compute, the default where
# it runs, and passes), so the two are compared in one run. Also the
# program's peak resident memory (compute route). Needs the Release build
# (scripts/build.sh).
#
#   bash tools/first-picture.sh MESH...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELTRIA_BUILD_DIR:-build}
source scripts/xvfb.sh
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wall seconds and peak kB of one start.
start() {
    /usr/bin/time -f "%e %M" -o "$scratch/time" "$build/src/app/veltria" --single-view --level 0 \
        --screenshot "$scratch/shot.png" --frames 1 "$@" >/dev/null 2>&1
    cat "$scratch/time"
}

read -r empty _ < <(start)
printf '%-28s %11s %11s %14s %9s %9s\n' mesh "compute s" "passes s" "OpenSubdiv s" "ratio" "peak GB"
for mesh in "$@"; do
    read -r wall peak < <(start --gpu-step compute "$mesh")
    read -r passes _ < <(start --gpu-step passes "$mesh")
    osd=$("$build/tools/prep-bench/veltria-prep-bench" "$mesh" | awk '/OpenSubdiv: topology \+ refine \+ stencils/ {print $(NF-3)}')
    awk -v m="$(basename "$mesh")" -v w="$wall" -v q="$passes" -v e="$empty" -v o="$osd" -v p="$peak" 'BEGIN {
        picture = w - e; osd = o / 1000.0
        printf "%-28s %11.2f %11.2f %14.2f %9.2f %9.2f\n", m, picture, q - e, osd, picture / osd, p / 1048576.0 }'
done

#!/usr/bin/env bash
# Start to first picture of each mesh given, in the program as a user starts
# it (--single-view --level 0 --screenshot --frames 1): its wall time with the
# mesh minus the wall time of the same command without one (the catalogue,
# the window and the programs), beside OpenSubdiv's topology, one uniform Loop
# refinement and the stencil table of the same mesh, timed in the same run by
# veltria-prep-bench (reading the file not included there). Also the
# program's peak resident memory. Needs the Release build (scripts/build.sh).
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
printf '%-28s %12s %14s %11s %9s\n' mesh "picture s" "OpenSubdiv s" "ratio" "peak GB"
for mesh in "$@"; do
    read -r wall peak < <(start "$mesh")
    osd=$("$build/tools/prep-bench/veltria-prep-bench" "$mesh" | awk '/OpenSubdiv: topology \+ refine \+ stencils/ {print $(NF-3)}')
    awk -v m="$(basename "$mesh")" -v w="$wall" -v e="$empty" -v o="$osd" -v p="$peak" 'BEGIN {
        picture = w - e; osd = o / 1000.0
        printf "%-28s %12.2f %14.2f %11.2f %9.2f\n", m, picture, osd, picture / osd, p / 1048576.0 }'
done

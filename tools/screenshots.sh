#!/usr/bin/env bash
# Takes the README screenshots of veltria with its own --screenshot option: the
# default frame, wireframe mode at tessellation level 4 and the two example
# meshes with sharpness tags at level 3. Runs the built program from the
# project root (which holds content/) under a private Xvfb, and writes
#   docs/screenshot-default.png
#   docs/screenshot-wireframe-l4.png
#   docs/crease-machined-block.png
#   docs/crease-capsule.png
#   docs/texture-globe.png
# Usage: tools/screenshots.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
program="$build_dir/src/app/veltria"
[ -x "$program" ] || { echo "No program at $program: build first" >&2; exit 1; }
mkdir -p docs

# A private Xvfb and Mesa's software renderer, so the images are the same on
# every machine.
source scripts/xvfb.sh
unset DISPLAY
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1

# Each run draws a few frames, saves the last one and exits with code 0. Level 4
# of the first model lies above the default triangle budget: the budget is
# raised for the picture.
# The frame rate shows once a second has passed: sixty default frames take
# longer (about 25 ms each here).
"$program" --frames 60 --screenshot docs/screenshot-default.png >/dev/null
echo "Saved docs/screenshot-default.png"
"$program" --wireframe --level 4 --max-triangles 2000000 --screenshot docs/screenshot-wireframe-l4.png >/dev/null
echo "Saved docs/screenshot-wireframe-l4.png"
for example in machined_block:crease-machined-block creased_capsule:crease-capsule; do
  "$program" "content/creases/${example%%:*}.obj" --level 3 --frames 40 --screenshot "docs/${example#*:}.png" >/dev/null
  echo "Saved docs/${example#*:}.png"
done
# The textured globe: its coarse mesh and its surface at level 3 with the
# image, beside the same globe without an image, which shows the checker.
"$program" content/textured/globe.obj --level 3 --frames 40 --screenshot /tmp/veltria-texture-image.png >/dev/null
"$program" content/textured/globe_checker.obj --single-view --level 3 --frames 40 \
  --screenshot /tmp/veltria-texture-checker.png >/dev/null
convert /tmp/veltria-texture-image.png /tmp/veltria-texture-checker.png -crop 1024x560+0+100 +repage +append \
  -resize 50% -strip docs/texture-globe.png
echo "Saved docs/texture-globe.png"

#!/usr/bin/env bash
# Renders one thumbnail per catalogue model with the veltria program itself:
# the right view (BFT surface at level 2) of a screenshot with the model
# chosen on the command line, cropped and halved. Runs under a private Xvfb.
#
#   tools/catalogue/thumbnails.sh [build directory] [output directory]
#
# Defaults: build/ and tools/catalogue/thumbnails/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-tools/catalogue/thumbnails}"
program="$build/src/app/veltria"
[ -x "$program" ] || { echo "no program at $program (build it first)"; exit 1; }
mkdir -p "$out"

# A private Xvfb and Mesa's software renderer, so the images are the same on
# every machine.
source scripts/xvfb.sh
unset DISPLAY
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1

files=(guy3_quad.obj bigguy_00_quad.obj cube_quad.obj head_quad.obj monsterfrog_mapped_00_quad.obj
       shipquads_quad.obj subdbox_quad.obj tree_quad.obj hose_quad.obj geosphere.obj sphereval5.obj
       teapot.obj hand.off tweety.obj robot.obj)
frame=$(mktemp --suffix=.png)
trap 'rm -f "$frame"; veltria_stop_display' EXIT
for file in "${files[@]}"; do
  shot="$out/${file%.*}.png"
  "$program" --model "$file" --screenshot "$frame" >/dev/null
  # The right view below its panel and above the settings band.
  convert "$frame" -crop 512x560+512+102 +repage -resize 50% "$shot"
  echo "$shot"
done

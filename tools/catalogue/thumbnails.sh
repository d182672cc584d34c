#!/usr/bin/env bash
# Renders one thumbnail per catalogue model with the veltria program itself:
# the right view (BFT surface at level 2) after choosing each model in the
# panel's model list. Runs under a private Xvfb when no display is reachable.
#
#   tools/catalogue/thumbnails.sh [build directory] [output directory]
#
# Defaults: build/ and tools/catalogue/thumbnails/. The clicks assume the
# program's 1024 x 768 window at (0, 0) with the model list in the bottom panel
# row; the list opens upwards with one entry every 16 pixels.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-tools/catalogue/thumbnails}"
program="$build/src/app/veltria"
[ -x "$program" ] || { echo "no program at $program (build it first)"; exit 1; }
mkdir -p "$out"

source scripts/xvfb.sh
unset DISPLAY
veltria_ensure_display
export LIBGL_ALWAYS_SOFTWARE=1

files=(guy3_quad bigguy_00_quad cube_quad head_quad monsterfrog_mapped_00_quad shipquads_quad
       subdbox_quad tree_quad hose_quad geosphere sphereval5 teapot hand tweety robot)
log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$log"' EXIT

# Start-up ends with the help text.
for _ in $(seq 1 240); do
  grep -q "For more information" "$log" && break
  kill -0 "$pid" 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.5
done
sleep 3

comboX=285; comboY=718; firstEntryY=476; entryHeight=16
# Frames take a second or more on llvmpipe: each click waits for the frame that
# shows its effect, and a view that did not change is chosen again.
previous=""
for k in "${!files[@]}"; do
  shot="$out/${files[$k]}.png"
  for attempt in 1 2 3; do
    xdotool mousemove "$comboX" "$comboY" click 1
    sleep 2.5
    xdotool mousemove "$comboX" $((firstEntryY + k * entryHeight)) click 1
    xdotool mousemove 1000 20
    sleep 4
    import -window root -depth 8 -crop 512x560+512+102 +repage "$shot"
    [ -z "$previous" ] && break
    changed=$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)
    [ "${changed%% *}" != 0 ] && break
    echo "${files[$k]}: view unchanged, choosing again"
  done
  cp "$shot" "$out/.previous.png"
  previous="$out/.previous.png"
  mogrify -resize 50% "$shot"
  echo "$shot"
done
rm -f "$out/.previous.png"
xdotool key Escape || true
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done

#!/usr/bin/env bash
# Takes the README screenshots of veltria: the default frame and wireframe mode
# at tessellation level 4. Runs the built program from the project root (which
# holds content/) under a private Xvfb, and writes
#   docs/screenshot-default.png
#   docs/screenshot-wireframe-l4.png
# Usage: tools/screenshots.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
program="$build_dir/src/app/veltria"
[ -x "$program" ] || { echo "No program at $program: build first" >&2; exit 1; }
mkdir -p docs

display=""
for n in $(seq 160 199); do
  [ -e "/tmp/.X${n}-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null || true
done
[ -n "$display" ] || { echo "Could not start Xvfb" >&2; exit 1; }
export DISPLAY=$display
console=$(mktemp)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$console" "$console".*.ppm
}
trap cleanup EXIT

# The grab shows the pointer: park it outside the 1024 x 768 window.
xdotool mousemove 1270 1010
"$program" >"$console" 2>&1 &
app_pid=$!

grab() { import -window root -depth 8 -crop 1024x768+0+0 +repage "$1"; }

# Waits until the window shows the same picture for two seconds (frames are
# slow under a software renderer), then saves it.
grab_steady() {
  local out=$1 previous="$console.a.ppm" current="$console.b.ppm" quiet=0
  grab "$previous"
  for _ in $(seq 1 120); do
    sleep 0.5
    grab "$current"
    # The frame-rate text changes all the time: compare above the settings band.
    if [ "$(compare -metric AE -extract 1024x660+0+0 "$previous" "$current" null: 2>&1 || true)" = "0" ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 4 ] && break
    else
      quiet=0
    fi
    mv "$current" "$previous"
  done
  convert "$previous" "$out"
}

for _ in $(seq 1 300); do
  grep -q "please refer to the documentation" "$console" && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$console"; echo "veltria ended early" >&2; exit 1; }
  sleep 0.5
done
grab_steady docs/screenshot-default.png
echo "Saved docs/screenshot-default.png"

# Wireframe on, surface level 2 -> 4. Without a window manager the keyboard
# follows the pointer, so it visits the window for the keys.
xdotool mousemove 700 600 key --delay 100 w plus plus mousemove 1270 1010
sleep 2
grab_steady docs/screenshot-wireframe-l4.png
echo "Saved docs/screenshot-wireframe-l4.png"

xdotool mousemove 700 600 key Escape mousemove 1270 1010
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid" && code=0 || code=$?
app_pid=""
echo "veltria exit code: $code"
exit "$code"

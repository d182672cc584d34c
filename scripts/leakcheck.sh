#!/usr/bin/env bash
# Leak check of the real program: veltria built with AddressSanitizer (which
# brings LeakSanitizer) runs from the repository root on the full catalogue,
# under its own Xvfb. It draws frames, gets every key of the key map (each
# toggle twice, so the program ends in its start state), a turn, dolly and pan
# drag, a shader reload (F9), then Escape. LeakSanitizer reports at exit;
# allocations made inside the GL driver, GLX, X and freeglut are suppressed by
# scripts/lsan.supp, and the suppressed leaks are listed at the end.
# Exit code 0 when veltria ended with 0 and no unsuppressed leak was reported.
#   VELTRIA_ASAN_BUILD_DIR  build folder (default build-asan), configured and
#                           built here unless VELTRIA_LEAKCHECK_BUILD=0
#   VELTRIA_LEAKCHECK_LOG   console and sanitizer output (default
#                           <build folder>/leakcheck.log)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="${VELTRIA_ASAN_BUILD_DIR:-build-asan}"
if [ "${VELTRIA_LEAKCHECK_BUILD:-1}" = 1 ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVELTRIA_SANITIZE=ON >/dev/null
  cmake --build "$build_dir" --target veltria -j"$(nproc)"
fi
program="$build_dir/src/app/veltria"
log="${VELTRIA_LEAKCHECK_LOG:-$build_dir/leakcheck.log}"
for f in content/textures/bft/triangle/bft_tri_level_4.txt content/models/robot.obj; do
  [ -e "$f" ] || { echo "content missing ($f): build the tables and catalogue first (scripts/build.sh)"; exit 2; }
done

# Always a private display: the keys must not reach anything else.
unset DISPLAY
source scripts/xvfb.sh
veltria_ensure_display

export LIBGL_ALWAYS_SOFTWARE=1
source scripts/lsan_env.sh
export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=1"
"$program" >"$log" 2>&1 &
pid=$!

wait_for() {  # text, seconds, occurrences
  local i
  for i in $(seq 1 $(($2 * 10))); do
    [ "$(grep -c -F -- "$1" "$log" || true)" -ge "${3:-1}" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Without a window manager the keyboard follows the pointer.
keys() { xdotool mousemove 700 600 key --delay 150 "$@"; sleep 1; }

if ! wait_for "please refer to the documentation!" 600; then
  echo "veltria did not start; see $log"
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 5
# Keys of the key map: toggles, levels, specular terms, single view and its
# geometry keys, swapped views, vsync, stats, light, panels, light moves.
keys space w u n c plus plus minus minus l l l l l l i
keys F1 o o p p F1 F2 F2 F3 F3 F4 F4 F5 F6 F6 F11 F11 F12 F12
keys Left Right Up Down Prior Next a
keys w c n u space
# The mouse: turn, dolly, pan (Ctrl), and a click on the panel band.
xdotool mousemove 300 400 mousedown 1 mousemove 360 440 mouseup 1
xdotool mousemove 300 400 mousedown 3 mousemove 300 450 mouseup 3
xdotool mousemove 300 400 keydown ctrl mousedown 1 mousemove 340 420 mouseup 1 keyup ctrl
xdotool mousemove 500 740 click 1
sleep 2
keys F9
wait_for "Shaders unloaded. Recompiling..." 300 || true
wait_for "Done!" 300 3 || true
sleep 3
keys Escape
for _ in $(seq 1 3000); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "veltria did not exit on Escape"
  kill "$pid"
fi
set +e
wait "$pid"
code=$?
set -e

echo "veltria exit code: $code (log: $log)"
if [ "$code" != 0 ] && ! grep -q "ERROR: LeakSanitizer" "$log"; then
  echo "veltria did not end with exit code 0"
  tail -n 20 "$log"
elif grep -q "ERROR: LeakSanitizer" "$log"; then
  echo "Leaks not suppressed:"
  grep -E "^(Direct|Indirect) leak|^    #[0-9]+ " "$log" | head -n 80
  code=1
elif grep -q "ERROR: AddressSanitizer\|runtime error:" "$log"; then
  echo "Sanitizer errors:"
  grep -A20 "ERROR: AddressSanitizer\|runtime error:" "$log" | head -n 60
  code=1
else
  echo "No leak of our own allocations."
fi
echo "Suppressed (driver and library allocations):"
sed -n '/Suppressions used:/,/^-\{20,\}/p' "$log" | tail -n +2
exit "$code"

#!/usr/bin/env bash
# Command one: installs what is missing, builds, prepares content and runs veltria
# from the project root (which holds content/), handing it this script's
# arguments. Without an X display it runs the program under its own Xvfb with
# --screenshot: a few frames are drawn, shots/veltria.png is saved and the exit
# code reported.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
program="${VELTRIA_BUILD_DIR:-build}/src/app/veltria"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program" "$@"
fi
source scripts/xvfb.sh
veltria_ensure_display
mkdir -p shots
set +e
"$program" --screenshot shots/veltria.png "$@"
code=$?
set -e
echo "Screenshot: shots/veltria.png"
echo "veltria exit code: $code"
exit "$code"

#!/usr/bin/env bash
# Installs the Debian packages Veltria needs to build, run and test, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libglew-dev freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
  xvfb xauth x11-utils xdotool imagemagick
  libgtest-dev libgmock-dev libosd-dev libimgui-dev libstb-dev fonts-dejavu-core
  libassimp-dev
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

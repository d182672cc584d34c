# Sourced by the scripts that run sanitizer builds with OpenGL: sanitizer
# options and the leak suppressions of scripts/lsan.supp. Mesa unloads its
# driver before the leak check runs, which leaves the driver's allocations
# without a module name to match; preloading the driver keeps it mapped. The
# preloaded driver comes before the sanitizer runtime in the library list,
# hence verify_asan_link_order=0.
veltria_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$veltria_root/scripts/lsan.supp"
for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
  if [ -e "$driver" ]; then
    export LD_PRELOAD="$driver"
    break
  fi
done

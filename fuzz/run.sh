#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded time.
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#
# Inputs the fuzzer finds interesting are added to a working corpus in
# build-fuzz/corpus/<target> (the seeds in fuzz/corpus/<target> stay as
# committed); a crash leaves its input as build-fuzz/artifacts/<target>/crash-*.
# The summary at the end gives per target the executions, the coverage
# (cov: edges, ft: features) and whether it stopped on a finding.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_obj fuzz_off fuzz_tga fuzz_table fuzz_prep fuzz_stl fuzz_ply fuzz_gltf fuzz_image)
fi

# Largest input per format: a few kilobytes hold every construct of the text
# formats; TGA images stay small so that each run decodes many of them.
max_len_of() {
  case "$1" in
    fuzz_obj|fuzz_prep) echo 4096 ;;
    fuzz_off|fuzz_stl|fuzz_ply|fuzz_gltf) echo 4096 ;;
    fuzz_tga|fuzz_image) echo 2048 ;;
    fuzz_table) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# Keywords of the text formats, so mutations hit them without guessing.
dict_of() {
  case "$1" in
    fuzz_obj|fuzz_prep) echo "-dict=$root/fuzz/obj.dict" ;;
    fuzz_off) echo "-dict=$root/fuzz/off.dict" ;;
    fuzz_table) echo "-dict=$root/fuzz/table.dict" ;;
  esac
}

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVELTRIA_FUZZ=ON -DVELTRIA_SANITIZE=ON > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
nice -n 10 cmake --build "$build" --target "${targets[@]}" -j2 || exit 1

summary=()
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  echo "== $target: ${seconds} s"
  # -close_fd_mask=1 silences the readers' messages on stdout (libFuzzer
  # reports on stderr); a run of 10 s on one input counts as a hang;
  # -len_control=0 allows max_len from the start (short runs would otherwise
  # stay with inputs of a few hundred bytes).
  # Assimp leaks a few blocks of its own on some damaged files: those are
  # suppressed for the formats it reads, so that a finding is one of ours.
  case "$target" in
    fuzz_stl|fuzz_ply|fuzz_gltf) export LSAN_OPTIONS="suppressions=$root/fuzz/assimp_lsan.supp" ;;
    *) unset LSAN_OPTIONS ;;
  esac
  nice -n 10 "$build/fuzz/$target" "$corpus" "$root/fuzz/corpus/$target" $(dict_of "$target") \
    -max_total_time="$seconds" -max_len="$(max_len_of "$target")" -len_control=0 -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" > "$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  last=$(grep -E '#[0-9]+.*(cov|ft):' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')
  if [ $rc -eq 0 ]; then
    result="no finding"
  else
    result="FINDING (exit $rc), see $log and $artifacts"
    status=1
    grep -E 'ERROR|SUMMARY|inconsistent' "$log" | head -5
  fi
  summary+=("$(printf '%-11s %6ss  execs %-10s cov: %-6s ft: %-6s %s' "$target" "$seconds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "$result")")
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang in build-fuzz/ and runs them:
#
#   scripts/fuzz.sh [SECONDS]
#
# First every kept regression input (fuzz/regressions/TARGET/) runs once; then each target
# fuzzes for SECONDS (default 600) from its seed corpus, made afresh in build-fuzz/corpus/ from
# sample/family.ged and a few hostile databases, and from the regression inputs. FUZZ_JOBS
# targets (default 4) run side by side. A crash, a sanitizer report, an input that runs longer
# than 2 s or a run over 512 MB of memory fails the target; its input is kept in
# build-fuzz/findings/TARGET/ and the tail of its log is shown. The summary gives each target's
# executions and coverage.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
jobs=${FUZZ_JOBS:-4}
# Absolute paths: the targets work in a folder of their own as their current directory.
root=$PWD
build=$root/build-fuzz
regressions=$root/fuzz/regressions
targets=(worksheet search program text gedcom export pdf)

bash scripts/install-deps.sh test
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKINFOLIO_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz-targets >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log"
  exit 1
}

rm -rf "$build/corpus" "$build/findings" "$build/logs"
mkdir -p "$build/logs"
"$build/fuzz/kinfolio-fuzz-seeds" "$root/sample/family.ged" "$build/corpus"

max_len() {
  case "$1" in
    text | pdf) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

# Runs one target; its exit status goes into logs/TARGET.status.
run_target() {
  local target=$1
  local binary="$build/fuzz/kinfolio-fuzz-$target"
  local findings="$build/findings/$target/"
  local log="$build/logs/$target.log"
  mkdir -p "$findings" "$build/corpus/$target"
  local limits=(-timeout=2 -rss_limit_mb=512 -malloc_limit_mb=512 -artifact_prefix="$findings")
  local status=0
  local kept=()
  if [ -d "$regressions/$target" ]; then
    mapfile -t kept < <(find "$regressions/$target" -type f | sort)
  fi
  if [ ${#kept[@]} -gt 0 ]; then
    "$binary" "${limits[@]}" "${kept[@]}" >"$build/logs/$target.regressions.log" 2>&1 ||
      status=$?
  fi
  if [ "$status" -eq 0 ]; then
    local corpora=("$build/corpus/$target")
    [ -d "$regressions/$target" ] && corpora+=("$regressions/$target")
    "$binary" "${limits[@]}" -max_len="$(max_len "$target")" -max_total_time="$seconds" \
      -print_final_stats=1 "${corpora[@]}" >"$log" 2>&1 || status=$?
  fi
  echo "$status" >"$build/logs/$target.status"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$target" &
done
wait

failed=0
printf '\nFuzzing, %s s a target:\n' "$seconds"
printf '  %-10s %-8s %12s %8s %8s %8s\n' target result executions cov features corpus
for target in "${targets[@]}"; do
  status=$(cat "$build/logs/$target.status" 2>/dev/null || echo 1)
  log="$build/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" 2>/dev/null | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" 2>/dev/null | tail -n 1 | cut -d' ' -f2)
  corpus=$(grep -o 'corp: [0-9]*' "$log" 2>/dev/null | tail -n 1 | cut -d' ' -f2)
  result=passed
  if [ "$status" -ne 0 ]; then
    result=FAILED
    failed=$((failed + 1))
  fi
  printf '  %-10s %-8s %12s %8s %8s %8s\n' "$target" "$result" "${runs:--}" "${cov:--}" \
    "${features:--}" "${corpus:--}"
done
if [ "$failed" -gt 0 ]; then
  for target in "${targets[@]}"; do
    if [ "$(cat "$build/logs/$target.status" 2>/dev/null || echo 1)" -ne 0 ]; then
      printf '\n--- %s (inputs kept in %s/findings/%s/)\n' "$target" "$build" "$target"
      tail -n 30 "$build/logs/$target.regressions.log" "$build/logs/$target.log" 2>/dev/null || true
    fi
  done
  printf '\n%d of %d fuzz targets failed\n' "$failed" "${#targets[@]}"
  exit 1
fi
printf '\nall %d fuzz targets passed\n' "${#targets[@]}"

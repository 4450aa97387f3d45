#!/usr/bin/env bash
# fuzz/run_all.sh [SECONDS] [BUILD]: runs every fuzz target of BUILD
# (default build-fuzz) for SECONDS (default 600), at most four at a time,
# each on its own corpus (BUILD/corpus/<name>, seeded from fuzz/corpus/<name>)
# and dictionary, and prints per target the executions, the coverage and
# the peak memory. Logs and any crash-* input are left in BUILD/logs.
set -euo pipefail

seconds="${1:-600}"
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${2:-$top/build-fuzz}" && pwd)
logs="$build/logs"
mkdir -p "$logs"
# Readers that take a path get their input in a file: keep those in memory.
export TMPDIR="${TMPDIR:-/dev/shm}"

run_one() {
  local name="$1" seconds="$2" top="$3" build="$4" logs="$5"
  local max_len=8192
  case "$name" in
    profile_readers | bitmap | dib | photo_import) max_len=30000 ;;
  esac
  local dict=()
  [ -f "$top/fuzz/$name.dict" ] && dict=("-dict=$top/fuzz/$name.dict")
  mkdir -p "$build/corpus/$name"
  (cd "$logs" && "$build/fuzz_$name" "${dict[@]}" -max_len="$max_len" -timeout=25 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$logs/$name-" \
      "$build/corpus/$name" "$top/fuzz/corpus/$name" > "$logs/$name.log" 2>&1) || true
}
export -f run_one

targets=()
for program in "$build"/fuzz_*; do
  [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
done
printf '%s\n' "${targets[@]}" | xargs -P 4 -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$top" "$build" "$logs"

printf '%-16s %12s %8s %8s %9s %s\n' target executions cov ft peak_MB result
for name in "${targets[@]}"; do
  log="$logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || echo "?")
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || echo "?")
  result="no crash"
  if grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|SUMMARY' "$log"; then
    result="FAILED: see $log"
  fi
  printf '%-16s %12s %8s %8s %9s %s\n' "$name" "$runs" "$cov" "$ft" "$peak" "$result"
done

#!/usr/bin/env bash
# Runs each libFuzzer program for a while from its seed corpus. An input that fails is kept in
# OUTPUT_DIR (printed with the fuzzer's report); put it in regressions/<fuzzer>/ once mended.
# Usage: run_fuzzers.sh FUZZ_BUILD_DIR SECONDS_EACH OUTPUT_DIR
set -euo pipefail
build=$1 seconds=$2 out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
# Every fuzzer the build made (the target `fuzzers`): its programs are named *_fuzzer.
fuzzers=()
for program in "$build"/tests/fuzz/*_fuzzer; do
  [ -x "$program" ] && fuzzers+=("$(basename "$program")")
done
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzzers in $build/tests/fuzz" >&2; exit 1; }
for fuzzer in "${fuzzers[@]}"; do
  # New inputs go to a scratch corpus; the kept seeds and regression cases are only read.
  work=$out/$fuzzer
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/found"
  echo "fuzzing $fuzzer for $seconds s"
  # Pictures of up to 16384 x 16384 pixels decode by design (a gigabyte of RGBA), and the strip
  # fuzzer also draws under the mask blend, which keeps a thresholded copy: room for both and more.
  kept=("$here/corpus/$fuzzer")
  [ -d "$here/regressions/$fuzzer" ] && kept+=("$here/regressions/$fuzzer")
  if ! "$build/tests/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=8192 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/found/" \
      "$work/corpus" "${kept[@]}" >"$work/log" 2>&1; then
    status=1
    echo "FAILED: $fuzzer; its report:" >&2
    grep -A30 -E '^==[0-9]+==|runtime error|^SUMMARY|deadly signal|Test unit written' "$work/log" | head -60 >&2
  fi
  grep -E '^stat::number_of_executed_runs|^stat::new_units_added|^#[0-9]+.*DONE' "$work/log" || true
done
exit $status

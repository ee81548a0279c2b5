#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (or $FUZZ_BUILD_DIR)
# and runs each for the given number of seconds, all at once, one process each.
#
#   scripts/fuzz.sh <seconds> [target...]     targets: profile_file settings_load picture_load gif_encoder gif_reader
#
# Each target starts from its seeds in fuzz/corpus/<target>/ (read only) and
# keeps what it finds in <build>/corpus/<target>/; a crash, leak or hang is
# written to <build>/artifacts/<target>/ and fails the script. Logs are in
# <build>/logs/. Copy an input that found a fault into fuzz/corpus/<target>/
# once it is fixed, so every later run tries it first.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <seconds> [target...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile_file settings_load picture_load gif_encoder gif_reader)
out=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAMROW_FUZZ=ON -DTAMROW_TESTS=OFF -DTAMROW_BENCH=OFF >/dev/null
cmake --build "$out" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

# Dynamic TLS untracked, as in ./test: the leak checker's tracer can crash on
# a stale slot of a dlopened library.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME

mkdir -p "$out/logs"
pids=()
for target in "${targets[@]}"; do
  [ -d "fuzz/corpus/$target" ] || { echo "no such target: $target" >&2; exit 2; }
  mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
  # -timeout: an input running longer than that counts as a hang.
  "$out/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" \
    "$out/corpus/$target" "fuzz/corpus/$target" >"$out/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$target.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/logs/$target.log")
    echo "fuzz $target: ${runs:-?} runs, ${rate:-?} exec/s, no fault"
  else
    failed=1
    echo "fuzz $target: FAULT (log $out/logs/$target.log)" >&2
    grep -v '^INFO:\|^#[0-9]' "$out/logs/$target.log" | tail -40 >&2
  fi
done
exit $failed

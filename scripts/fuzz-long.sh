#!/usr/bin/env bash
# Long runs of the fuzz targets of the sanitizer build, and what they found
# kept in the tree.
#
#   bash scripts/fuzz-long.sh [TARGET...]     (make fuzz-long FUZZ_TIME=600 FUZZ_JOBS=2)
#
# Each target (all of them without names) runs for FUZZ_TIME seconds
# (default 600) on its seeds, its kept inputs (fuzz/corpus/TARGET) and its
# dictionary (fuzz/dict/TARGET.dict), FUZZ_JOBS targets at a time (default
# 1, one core each). Then the inputs it found are merged with the seeds and
# the kept inputs into the smallest set that covers as much, and those of
# them that are not seeds made from the forged data are kept in
# fuzz/corpus/TARGET, which the short runs of `make test-asan` read too. An
# input that crashed a target is kept there as well (and the target's short
# run fails until the fault is mended). The closing lines give, per target,
# the executions, the executions per second and the coverage reached.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_ASAN:-build-asan}
TIME=${FUZZ_TIME:-600}
JOBS=${FUZZ_JOBS:-1}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pcx blend font o3d config s3m mouse_script command_line)
out=$BUILD/fuzz-long
mkdir -p "$out"

run() {
    local t=$1
    mkdir -p "$out/$t" "fuzz/corpus/$t"
    "$BUILD/fuzz/fuzz_$t" -max_total_time="$TIME" -close_fd_mask=3 -print_final_stats=1 \
        -dict="fuzz/dict/$t.dict" -artifact_prefix="$out/$t-" \
        "$out/$t" "$BUILD/fuzz-corpus/$t" "fuzz/corpus/$t" >"$out/$t.log" 2>&1 || true
    # Crash inputs are kept as they are.
    for crash in "$out/$t"-crash-* "$out/$t"-leak-* "$out/$t"-timeout-* "$out/$t"-oom-*; do
        [ -e "$crash" ] && cp "$crash" "fuzz/corpus/$t/$(basename "$crash" | sed "s/^$t-//")"
    done
    # The smallest set covering the seeds, the kept inputs and the found ones.
    local merged=$out/$t.merged
    rm -rf "$merged" && mkdir -p "$merged"
    "$BUILD/fuzz/fuzz_$t" -merge=1 -close_fd_mask=3 "$merged" "$BUILD/fuzz-corpus/$t" "fuzz/corpus/$t" "$out/$t" \
        >"$out/$t.merge.log" 2>&1 || true
    # Keep those that are not seeds (merged files are named by their SHA-1).
    local seeds
    seeds=$(sha1sum "$BUILD/fuzz-corpus/$t"/* 2>/dev/null | cut -d' ' -f1)
    for f in "$merged"/*; do
        [ -e "$f" ] || continue
        grep -qx "$(basename "$f")" <<<"$seeds" || cp -n "$f" "fuzz/corpus/$t/"
    done
}

running=0
for t in "${targets[@]}"; do
    run "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

printf '%-14s %14s %10s %8s %8s\n' target executions exec/s cov ft
for t in "${targets[@]}"; do
    log=$out/$t.log
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    printf '%-14s %14s %10s %8s %8s\n' "$t" "$execs" "$rate" "$cov" "$ft"
    if ls "$out/$t"-crash-* >/dev/null 2>&1; then echo "  $t: a crash, kept in fuzz/corpus/$t (log: $log)"; fi
done

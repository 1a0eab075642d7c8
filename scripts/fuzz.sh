#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (installing clang and its
# runtime when missing) and runs each for a number of seconds:
#   bash scripts/fuzz.sh [seconds] [target ...]     (default 60 s, every target)
# Fails when a target crashes, leaks, breaks a check of its own, takes longer than 30 s on one
# input (the largest 2dData map takes some 5 to 12 s in this instrumented build) or needs more
# than 2 GiB. The failing input is kept in build-fuzz/fuzz/artifacts/; replay it with
# build-fuzz/fuzz/fuzz_<target> <file>.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build-fuzz"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(spectrum textmap 2ddata takeitem tiffstack hdf5stack energylist shiftsfile session
        csvcolumn)
fi

ZELV_FUZZ=1 ZELV_BUILD_DIR="$build" \
    ZELV_CMAKE_ARGS="-DZELV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
-DCMAKE_CXX_FLAGS=-O1 -DZELV_BUILD_TESTS=OFF -DZELV_BUILD_BENCHMARKS=OFF" \
    bash "$top/scripts/setup.sh"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=()
summary=()
mkdir -p "$build/fuzz/artifacts"
for t in "${targets[@]}"; do
    bin="$build/fuzz/fuzz_$t"
    seeds="$top/fuzz/corpus/$t"
    [ -x "$bin" ] && [ -d "$seeds" ] || {
        echo "zela fuzz: no target $t" >&2
        exit 1
    }
    # New inputs go to the build folder's corpus; the seeds in the repository stay as they are.
    corpus="$build/fuzz/corpus/$t"
    mkdir -p "$corpus"
    seeds_all=("$seeds")
    # The crafted HDF5 files next to the project, where they are, seed the HDF5 stack reader.
    hostile="$top/../shared/hostile-hdf5"
    if [ "$t" = hdf5stack ] && [ -d "$hostile" ]; then
        seeds_all+=("$hostile")
    fi
    dict=()
    if [ -f "$top/fuzz/$t.dict" ]; then
        dict=(-dict="$top/fuzz/$t.dict")
    fi
    log="$build/fuzz/$t.log"
    echo "==> fuzzing $t for $seconds s"
    rc=0
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
        "${dict[@]}" -artifact_prefix="$build/fuzz/artifacts/$t-" \
        "$corpus" "${seeds_all[@]}" >"$log" 2>&1 || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$rc" -ne 0 ]; then
        tail -n 60 "$log" >&2
        failed+=("$t")
        summary+=("$t: FAILED (exit $rc) after ${runs:-?} inputs, log $log")
    else
        summary+=("$t: ${runs:-?} inputs in $seconds s, nothing found")
    fi
done

echo "==> fuzz summary"
printf '    %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "zela fuzz: findings in ${failed[*]}" >&2
    exit 1
fi

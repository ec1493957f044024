#!/bin/sh
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for
# a bounded time over a working copy of its seed corpus. Fails when any
# target reports a crash, a leak, a sanitizer error or a hang.
#
#   FUZZ_SECONDS    seconds per target (default 45)
#   FUZZ_TARGETS    targets to run, blank-separated (default: all)
#   FUZZ_JOBS       parallel fuzzing processes per target (default 1)
#   FUZZ_BUILD_DIR  build folder (default build/fuzz)
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
build=${FUZZ_BUILD_DIR:-build/fuzz}
seconds=${FUZZ_SECONDS:-45}
jobs=${FUZZ_JOBS:-1}
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DHARBEX_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
fi
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

bin="$build/bin"
targets=${FUZZ_TARGETS:-$(cd "$bin" && ls fuzz_* | grep -v '^fuzz_seed_writer$' | sed 's/^fuzz_//')}

# The committed corpus stays small: new finds go to a working copy in the
# build folder, which later runs start from.
work="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$work" "$artifacts"
"$bin/fuzz_seed_writer" "$build/seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=""
for target in $targets; do
    mkdir -p "$work/$target" "$artifacts/$target"
    for seeds in "fuzz/corpus/$target" "$build/seeds/$target"; do
        [ -d "$seeds" ] && cp -n "$seeds"/* "$work/$target/" 2>/dev/null || true
    done
    dict=""
    [ -f "fuzz/dict/$target.dict" ] && dict="-dict=fuzz/dict/$target.dict"
    # Packages and projects whose faults take more than a few kilobytes to
    # reach (blocks that inflate far, keys nested thousands of levels deep)
    # may be as large as their seeds.
    max_len=8192
    case $target in package | project) max_len=131072 ;; esac
    echo "== fuzz_$target: $seconds s"
    if ! "$bin/fuzz_$target" "$work/$target" $dict \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
            -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
            -artifact_prefix="$artifacts/$target/" >"$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target FAILED; see $build/fuzz_$target.log and $artifacts/$target/"
        tail -n 40 "$build/fuzz_$target.log"
        failed="$failed $target"
    else
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz_$target.log" | tr '\n' ' '
        echo
    fi
done

if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed"
    exit 1
fi
echo "fuzzing: no faults in $(echo $targets | wc -w) targets"

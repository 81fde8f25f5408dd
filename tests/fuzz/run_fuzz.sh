#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/*_fuzz.cpp) with clang and runs them.
#   bash tests/fuzz/run_fuzz.sh --build [DIR]              configure and build every target in DIR
#   bash tests/fuzz/run_fuzz.sh TARGET [SECONDS] [DIR]     run one target, e.g. "archive" (default 20 s)
#   bash tests/fuzz/run_fuzz.sh all [SECONDS] [DIR]        run every target in turn, e.g. 3600 for an hour each
# DIR defaults to build-fuzz in the source tree. Seeds come from corpus/TARGET, words from TARGET.dict; new
# inputs the fuzzer finds go to DIR/corpus/TARGET, failing inputs to DIR/artifacts/TARGET (kept). Exits 0
# without running anything when clang++ cannot build fuzzers here.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
targets=(html_parser json_model plist archive url attachment_name image_decode)

can_fuzz() {
    command -v clang++ >/dev/null 2>&1 || { echo "run_fuzz.sh: clang++ not found; skipping"; return 1; }
    local probe
    probe="$(mktemp -d "${TMPDIR:-/tmp}/carivo-fuzz-probe.XXXXXX")"
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/probe.cpp"
    if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
        rm -rf "$probe"
        echo "run_fuzz.sh: clang++ cannot build libFuzzer targets here; skipping"
        return 1
    fi
    rm -rf "$probe"
}

build() {
    local dir="$1" launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        "${launcher[@]}" >/dev/null
    cmake --build "$dir" -j "${FUZZ_JOBS:-3}" >/dev/null
}

run() {
    local target="$1" seconds="$2" dir="$3"
    local binary="$dir/${target}_fuzz"
    [ -x "$binary" ] || build "$dir"
    local corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    local options=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024
                   -artifact_prefix="$artifacts/" -print_final_stats=0)
    [ -f "$here/$target.dict" ] && options+=(-dict="$here/$target.dict")
    # The content parser prints time stamps: close the target's stderr (libFuzzer's own reports and
    # sanitizer reports still appear).
    [ "$target" = html_parser ] && options+=(-close_fd_mask=2)
    # No picture may cost more than its bounds: the largest single allocation a decode may make is the
    # 64 MiB of a progressive JPEG's coefficients (the last value of a flag counts).
    [ "$target" = image_decode ] && options+=(-malloc_limit_mb=96)
    local status=0
    "$binary" "${options[@]}" "$corpus" "$here/corpus/$target" >"$dir/$target.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$dir/$target.log"
        echo "run_fuzz.sh: $target failed (exit $status); the failing input is in $artifacts/"
        return "$status"
    fi
    echo "run_fuzz.sh: $target: $(grep -E '^Done [0-9]+ runs' "$dir/$target.log" | tail -n 1)"
}

mode="${1:-all}"
if [ "$mode" = "--build" ]; then
    can_fuzz || exit 0
    build "${2:-$root/build-fuzz}"
    exit 0
fi
seconds="${2:-20}"
dir="${3:-$root/build-fuzz}"
can_fuzz || exit 0
if [ "$mode" = all ]; then
    for target in "${targets[@]}"; do run "$target" "$seconds" "$dir"; done
else
    run "$mode" "$seconds" "$dir"
fi

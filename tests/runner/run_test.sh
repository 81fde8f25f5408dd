#!/usr/bin/env bash
# Runs a sanitized test binary for ctest:   bash tests/runner/run_test.sh <binary> [arguments...]
#
# The sanitizers' symbolizer stays off while the test runs. Matching a leak suppression (fontconfig's, see
# PangoTextMeasurer.cpp) would otherwise start it in nearly every process, and where the system's debug
# files are installed (libc6-dbg, which valgrind brings) starting it reads and inflates them: about a
# quarter of a second per test. The test's output goes straight on; an AddressSanitizer or LeakSanitizer
# report goes to a file instead, listing every frame as (module+offset), and is printed once the test has
# ended, with each frame's function, file and line named.
set -uo pipefail

reports="${TMPDIR:-/tmp}/carivo-sanitizer-report-$$"
# AddressSanitizer's and LeakSanitizer's reports; UndefinedBehaviorSanitizer, which stops at its first
# report (halt_on_error), names its frames itself then.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}symbolize=0:log_path=$reports"

# The function and "file:line" at an address of a module. llvm-symbolizer (clang's) names the file of a
# batch-compiled source right where addr2line names the batch.
name_address() {
    if command -v llvm-symbolizer >/dev/null; then
        llvm-symbolizer --obj="$1" "$2" 2>/dev/null | head -n 2 | paste -sd' '
    else
        addr2line -C -f -e "$1" "$2" 2>/dev/null | paste -sd' '
    fi
}

# "    #3 0x4011e8  (/path/module+0x4011e8)": frame number, module, offset.
frame='^ *#([0-9]+) 0x[0-9a-fA-F]+ +\(([^()+ ]+)\+(0x[0-9a-fA-F]+)\)$'
name_frames() {
    local line
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ $line =~ $frame ]] && [ -f "${BASH_REMATCH[2]}" ]; then
            # Below the top frame the address is where the call returns to: the call is the byte before.
            local offset=$((BASH_REMATCH[3] - (BASH_REMATCH[1] > 0 ? 1 : 0))) place
            place=$(name_address "${BASH_REMATCH[2]}" "$(printf '0x%x' "$offset")")
            [ -n "$place" ] && [ "${place:0:2}" != "??" ] && line="$line in $place"
        fi
        printf '%s\n' "$line"
    done
}

"$@"
status=$?
# One file per process that reported (the test's, or a process it started): <reports>.<pid>.
for report in "$reports".*; do
    [ -f "$report" ] || continue
    name_frames <"$report" >&2
    rm -f "$report"
done
exit "$status"

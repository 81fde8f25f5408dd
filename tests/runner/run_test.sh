#!/usr/bin/env bash
# Runs a sanitized test binary for ctest:   bash tests/runner/run_test.sh <binary> [arguments...]
#
# The sanitizers' symbolizer stays off while the test runs. Matching a leak suppression (fontconfig's, see
# PangoTextMeasurer.cpp) would otherwise start it in nearly every process, and where the system's debug
# files are installed (libc6-dbg, which valgrind brings) starting it reads and inflates them: about a
# quarter of a second per test. A report still lists every frame as (module+offset); this script names
# each such frame's function, file and line as the line passes through.
set -uo pipefail

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}symbolize=0"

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

"$@" 2>&1 | name_frames
exit "${PIPESTATUS[0]}"

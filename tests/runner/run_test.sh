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

# Sets `named` to the function and "file:line" at an address of a module (empty when unknown).
# llvm-symbolizer (clang's) names the file of a batch-compiled source right where addr2line names the
# batch; one of it, started at the first report, names every frame (it reads a module's debug information
# once, rather than once per frame).
name_address() {
    named=""
    if [ -z "${SYMBOLIZER_PID:-}" ] && command -v llvm-symbolizer >/dev/null; then
        coproc SYMBOLIZER { llvm-symbolizer 2>/dev/null; }
    fi
    if [ -z "${SYMBOLIZER_PID:-}" ]; then
        named=$(addr2line -C -f -e "$1" "$2" 2>/dev/null | paste -sd' ')
        return
    fi
    # Its answer: a function and a place for the address (more pairs for inlined calls), then a blank line.
    printf '"%s" %s\n' "$1" "$2" >&"${SYMBOLIZER[1]}"
    local line place=()
    while IFS= read -r line <&"${SYMBOLIZER[0]}" && [ -n "$line" ]; do place+=("$line"); done
    if [ "${#place[@]}" -ge 2 ]; then named="${place[0]} ${place[1]}"; fi
}

# "    #3 0x4011e8  (/path/module+0x4011e8)": frame number, module, offset.
frame='^ *#([0-9]+) 0x[0-9a-fA-F]+ +\(([^()+ ]+)\+(0x[0-9a-fA-F]+)\)$'
name_frames() {
    local line
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ $line =~ $frame ]] && [ -f "${BASH_REMATCH[2]}" ]; then
            # Below the top frame the address is where the call returns to: the call is the byte before.
            local address
            printf -v address '0x%x' $((BASH_REMATCH[3] - (BASH_REMATCH[1] > 0 ? 1 : 0)))
            name_address "${BASH_REMATCH[2]}" "$address"
            [ -n "$named" ] && [ "${named:0:2}" != "??" ] && line="$line in $named"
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

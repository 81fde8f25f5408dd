#!/usr/bin/env bash
# The test runner's own check: a leak report passing through run_test.sh keeps the failure and comes out
# with the leaking function, its file and its line named.   bash check_runner.sh <leak probe binary>
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
output=$(ASAN_OPTIONS=detect_leaks=1 bash "$here/run_test.sh" "$1" 2>&1)
status=$?
fail() { printf '%s\n%s\n' "check_runner.sh: $1" "$output" >&2; exit 1; }
[ "$status" -ne 0 ] || fail "the leak did not fail the run"
grep -q "detected memory leaks" <<<"$output" || fail "no leak report"
grep -qE "\+0x[0-9a-f]+\) in leakOneBlockOnPurpose\(\) .*LeakProbe\.cpp:[0-9]+" <<<"$output" ||
    fail "the leaking frame is not named with its file and line"
echo "check_runner.sh: the leak failed the run and its frames were named"

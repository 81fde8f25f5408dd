#!/usr/bin/env bash
# Checks that every C++ source of the repository is in the style of .clang-format (Debian's clang-format).
# Prints each file out of format and exits 1 when there is any; `--fix` formats every file instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null; then
    echo "check_format.sh: clang-format is not installed (./carivo.sh test installs it)" >&2
    exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find app platform server tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n 50 clang-format -i
    exit 0
fi

unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P"$(nproc)" -n 50 clang-format --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "$unformatted"
    echo "check_format.sh: these files are out of format (tools/check_format.sh --fix formats them)" >&2
    exit 1
fi
echo "check_format.sh: every source is in format"

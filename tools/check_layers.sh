#!/usr/bin/env bash
# Checks that every source includes only the layers it may use:
#   platform: Foundation <- UIKit <- SDK and Render <- Testing
#   app: Common never includes Modules; only the screen tour uses the test host, only the programs the renderer
# Prints each include that crosses a layer and exits 1 when there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

status=0
# forbid <files...> -- <include prefix pattern>: reports the files' includes of the pattern.
forbid() {
    local pattern=$1; shift
    local found
    found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$@" 2>/dev/null || true)
    if [ -n "$found" ]; then
        echo "$found"
        status=1
    fi
}

sources() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) | sort; }

forbid 'UIKit|SDK|Render|Testing' $(sources platform/Foundation)
forbid 'SDK|Render|Testing' $(sources platform/UIKit)
forbid 'Render|Testing' $(sources platform/SDK)
forbid 'SDK|Testing' $(sources platform/Render)
forbid 'Modules|Resources' $(sources app/Common)
forbid 'Testing' $(sources app | grep -v '^app/ScreenTour')
forbid 'Render' $(sources app | grep -vE '^app/(ScreenTour[^/]*|main)\.cpp$')

[ "$status" -eq 0 ] && echo "check_layers.sh: every include stays within its layer"
exit "$status"

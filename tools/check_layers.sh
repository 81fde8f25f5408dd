#!/usr/bin/env bash
# Checks the include rules the build cannot enforce. (The build already keeps each app module's headers
# private to it, and gives Common, the platform layers and the server include roots of their own.)
#   platform: Foundation <- UIKit <- SDK and Render <- Testing, all under the one `platform` root; Pages (the
#        page process's program) on UIKit, and nothing of the app or the other layers includes it
#   app: Common never includes a module, a module never another module (headers no file of it compiles
#        included); the shipped app never uses the test host; only main() and the tour use the renderer
#   app, platform: never the server's code (only tests and benchmarks use it)
#   everywhere (app, platform, server, tests, bench): no relative include that climbs out of its folder
#        ("../"), no project header in angle brackets
# Prints each include that breaks a rule and exits 1 when there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

status=0
report() {
    if [ -n "$1" ]; then
        echo "$1"
        status=1
    fi
}

# A folder the rules name that is gone (renamed) is an error, so that no rule silently checks nothing.
for folder in platform/Foundation platform/UIKit platform/Pages platform/SDK platform/Render platform/Testing app/Common \
              app/Modules server tests bench; do
    if [ ! -d "$folder" ]; then
        echo "check_layers.sh: folder $folder is gone; update the rules"
        status=1
    fi
done

sources() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort; }

# forbid <include prefix pattern> <files...>: reports the files' includes of the pattern.
forbid() {
    local pattern=$1; shift
    [ "$#" -gt 0 ] || return 0
    report "$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$@" 2>/dev/null || true)"
}

platform_sources=$(sources platform)
app_sources=$(sources app)
all_sources=$(sources app platform server tests bench)

forbid 'UIKit|SDK|Render|Testing' $(sources platform/Foundation)
forbid 'SDK|Render|Testing' $(sources platform/UIKit)
forbid 'Render|Testing' $(sources platform/SDK)
forbid 'SDK|Testing' $(sources platform/Render)
forbid 'SDK|Render|Testing' $(sources platform/Pages)
forbid 'Pages' $(sources platform/Foundation platform/UIKit platform/SDK platform/Render platform/Testing app)

forbid 'Modules|Resources' $(sources app/Common)
for module in $(find app/Modules -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort); do
    others=$(find app/Modules -mindepth 1 -maxdepth 1 -type d ! -name "$module" -printf '%f\n' | paste -sd '|')
    [ -n "$others" ] && forbid "Modules/($others)" $(sources "app/Modules/$module")
done
forbid 'Testing' $(echo "$app_sources" | grep -v '^app/ScreenTour')
forbid 'Render' $(echo "$app_sources" | grep -vE '^app/(ScreenTour[^/]*|main)\.cpp$')

# Relative includes that climb ("../x.h", "a/../b.h") and project headers in angle brackets.
report "$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./' $all_sources || true)"
while IFS= read -r line; do
    [[ $line =~ \<([^>]+)\> ]] || continue
    header=${BASH_REMATCH[1]}
    for include_root in platform app server tests bench; do
        if [ -f "$include_root/$header" ]; then
            report "$line (a project header: include it in quotes)"
            break
        fi
    done
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' $all_sources || true)

# The server's headers, from the app or the platform.
while IFS= read -r line; do
    [[ $line =~ \"([^\"]+)\" ]] || continue
    header=${BASH_REMATCH[1]}
    includer=${line%%:*}
    if [ -f "server/$header" ] && [ ! -f "$(dirname "$includer")/$header" ] && [ ! -f "platform/$header" ] &&
       [ ! -f "app/$header" ]; then
        report "$line (server code: only tests and benchmarks use it)"
    fi
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $platform_sources $app_sources || true)

[ "$status" -eq 0 ] && echo "check_layers.sh: every include stays within its layer"
exit "$status"

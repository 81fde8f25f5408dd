#!/usr/bin/env bash
# Builds the HTML content parser's libFuzzer target and runs it for a short while.
# Usage: bash tests/fuzz/run_fuzz.sh [seconds]   (default 20). Exits 0 when clang++ is not installed.
set -euo pipefail

seconds="${1:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "run_fuzz.sh: clang++ not found; skipping the fuzz run"
    exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/carivo-html-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A clang without the libFuzzer runtime cannot build the target: skip like a missing clang.
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$work/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
    echo "run_fuzz.sh: clang++ cannot build libFuzzer targets here; skipping the fuzz run"
    exit 0
fi

# The parser needs libxml2, NSObject, the console log and the Foundation string helpers (ICU trimming).
sources=(
    "$root/tests/fuzz/html_parser_fuzz.cpp"
    "$root/app/Common/Views/SimpleHtmlParser.cpp"
    "$root/app/Common/Views/HtmlNode.cpp"
    "$root/app/Common/Logging.cpp"
    "$root/platform/Foundation/NSObject.cpp"
    "$root/platform/Foundation/StringHelpers.cpp"
    "$root/platform/Foundation/PercentEncoding.cpp"
)
# shellcheck disable=SC2207
flags=($(pkg-config --cflags --libs libxml-2.0 icu-uc icu-i18n))

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/app" -I"$root/platform" "${sources[@]}" "${flags[@]}" -o "$work/html_parser_fuzz"

corpus="$work/corpus"
mkdir -p "$corpus" "$work/artifacts"
printf '%s' '<p>甲<strong>乙</strong>丙</p>' >"$corpus/bold"
printf '%s' '<p>a<img src="x.jpg" width="640" height="480">b</p>' >"$corpus/picture"
printf '%s' '<p><img src="y.png" width="12.5" height="nan"><img src="" width="-1"></p>' >"$corpus/sizes"
printf '%s' '<html><head><title>t</title></head><body><p>x &amp; y &nbsp;</p>  tail <!--c--></body></html>' >"$corpus/document"
printf '%s' '<div><p>x</p></div><p><strong><em>e</em>f</strong><b>g</b><br>h</p>' >"$corpus/dropped"
printf '%s' '<p>a<strong>b</p>c<p><p>d</strong>' >"$corpus/malformed"

# The parser prints two time stamps per input: close the target's stderr (libFuzzer's own reports and
# sanitizer reports still appear).
status=0
"$work/html_parser_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=2 -artifact_prefix="$work/artifacts/" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
    trap - EXIT
    echo "run_fuzz.sh: the fuzzer failed (exit $status); inputs that fail are kept in $work/artifacts/"
fi
exit "$status"

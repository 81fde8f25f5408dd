#!/usr/bin/env bash
# Set-up, build and run of Carivo on a Debian machine.
#   ./carivo.sh run    build, start the local platform server, run the app against it: in a window when a
#                      display is present (DISPLAY or WAYLAND_DISPLAY), else the screen tour into out/screens
#   ./carivo.sh test   build everything with sanitizers and run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config git
  libxml2-dev libcurl4-openssl-dev nlohmann-json3-dev libssl-dev libicu-dev
  libpango1.0-dev libcairo2-dev libpng-dev libjpeg-dev libgdk-pixbuf-2.0-dev libcpp-httplib-dev libsdl2-dev fonts-noto-cjk fonts-noto-color-emoji
  chromium-headless-shell libpoppler-glib-dev xdg-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev llvm clang-format lld ccache)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# Build jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set to a number, else one per core.
jobs() {
  local level=${CMAKE_BUILD_PARALLEL_LEVEL:-}
  if [[ $level =~ ^[1-9][0-9]*$ ]]; then echo "$level"; else nproc 2>/dev/null || echo 2; fi
}

# Test jobs: CTEST_PARALLEL_LEVEL when it is set to a number, else as many as build jobs.
test_jobs() {
  local level=${CTEST_PARALLEL_LEVEL:-}
  if [[ $level =~ ^[1-9][0-9]*$ ]]; then echo "$level"; else jobs; fi
}

build() { # build <dir> <cmake args...>
  local dir=$1; shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

# Reads the build's output and shows its progress: on a terminal one line that updates (the percentage
# and the target being compiled or linked), elsewhere a line whenever the percentage moves.
show_build_progress() {
  local tty=0
  [ -t 1 ] && tty=1
  # mawk (Debian's awk) reads a pipe in large blocks unless told to read it line by line, which would hold
  # the lines back until the build has written a few kilobytes more.
  local interactive=()
  awk -W version 2>/dev/null | grep -q mawk && interactive=(-W interactive)
  awk "${interactive[@]}" -v tty="$tty" '
    /^\[ *[0-9]+%\]/ { match($0, /[0-9]+%/); percent = substr($0, RSTART, RLENGTH) }
    /^\[[0-9]+\/[0-9]+\]/ { split(substr($0, 2), n, /[\/\]]/); percent = int(100 * n[1] / n[2]) "%" }
    / (Building|Linking|Generating) / {
      worked = 1
      step = $0
      if (match(step, /CMakeFiles\/[^\/]+\.dir/)) step = "compiling " substr(step, RSTART + 11, RLENGTH - 15)
      else if (step ~ / Linking /) { words = split(step, w, " "); step = "linking " w[words] }
      if (tty) printf "\r\033[K  %4s  %s", percent, step
      else if (percent != shown) printf "  %4s  %s\n", percent, step
      shown = percent
      fflush()
    }
    END { if (tty && worked) printf "\n" }'
}

# The same build with its compiler output in <dir>/build.log; the console gets the build's progress, or
# the end of the log when the build fails.
quiet_build() { # quiet_build <dir> <cmake args...>
  local dir=$1
  mkdir -p "$dir"
  local log="$dir/build.log"
  echo "Building Carivo in $dir (compiler output: $log) ..."
  if ! build "$@" 2>&1 | tee "$log" | show_build_progress; then
    tail -n 40 "$log" >&2
    echo "Build failed; the whole output is in $log" >&2
    return 1
  fi
  if grep -qE ' (Building|Linking|Generating) ' "$log"; then
    echo "Build finished."
  else
    echo "Nothing needed building: the build is up to date."
  fi
}

# What each failed test said of its failures, a few lines each, printed last: where only the end of a long run's
# output is kept, it still tells what failed.
failure_summary() { # failure_summary <ctest's LastTest.log>
  [ -f "$1" ] || return 0
  echo "What the failed tests said:"
  awk -v root="$PWD/" '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; grab = 0; next }
    / Failure$|ERROR: [A-Za-z]*Sanitizer|runtime error:/ { grab = 4 }
    /^\[  FAILED  \] .*\(|^SUMMARY: / { grab = 1 }
    /^Google Test trace:/ { grab = 2 }
    grab > 0 && n < 16 { line = $0; gsub(root, "", line); kept[++n] = substr(line, 1, 160); grab-- }
    /^Test Failed/ { print "  " name; for (i = 1; i <= n; ++i) print "    " kept[i]; n = 0 }
  ' "$1"
}

cmd_test() {
  install_missing
  local started=$SECONDS
  build build-test -DCARIVO_SANITIZE=ON -DCARIVO_BENCH=ON
  local built=$SECONDS
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  local status=0
  (cd build-test && ctest --output-on-failure -j "$(test_jobs)") || status=$?
  echo "carivo.sh test: build $((built - started)) s with $(jobs) jobs, tests $((SECONDS - built)) s with $(test_jobs) jobs"
  if ((status)); then failure_summary build-test/Testing/Temporary/LastTest.log; fi
  return "$status"
}

cmd_run() {
  install_missing
  quiet_build build -DCARIVO_TESTS=OFF -DCARIVO_BENCH=OFF
  PORT_FILE=$(mktemp)
  ./build/carivo-platform --port 0 --port-file "$PORT_FILE" >/dev/null &
  SERVER_PID=$!
  trap 'kill "$SERVER_PID" 2>/dev/null || true; rm -f "$PORT_FILE"' EXIT
  for _ in $(seq 1 100); do [ -s "$PORT_FILE" ] && break; sleep 0.1; done
  local port
  port=$(cat "$PORT_FILE")
  local base="http://127.0.0.1:$port"
  export CARIVO_API_BASE_URL="$base/opennews/"
  export CARIVO_ATTACHMENT_BASE_URL="$base/files/original"
  export CARIVO_WEB_BASE_URL="$base"
  echo "Local platform server on $base"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # The window keeps its home (session, preferences, caches) from one run to the next.
    CARIVO_HOME="${CARIVO_HOME:-$PWD/out/home}" ./build/carivo
  else
    # The tour starts from a clean home of its own (out/screens/.tour-home) every run and fails, naming
    # them, when screens it should picture did not show.
    ./build/carivo-tour "$PWD/out/screens"
    echo "To run the app again: ./carivo.sh run   (CARIVO_DEBUG=1 ./carivo.sh run also shows the debug lines)"
  fi
}

case "${1:-}" in
  test) shift; cmd_test "$@" ;;
  run) shift; cmd_run "$@" ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

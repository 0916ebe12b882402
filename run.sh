#!/usr/bin/env bash
# Installs what is missing, builds the release build of the program (only the program: the
# benchmarks build themselves, see README) and starts tavo with the arguments given. Without a
# display tavo says how to run headless (-v, -prof ..., or QT_QPA_PLATFORM=offscreen for the rest).
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
# Said first: the package check and the build can both take a while.
if [ -x "$BUILD_DIR/tavo" ]; then
  echo "checking the tavo build in $BUILD_DIR/ (rebuilds what changed)" >&2
else
  echo "building tavo in $BUILD_DIR/ (the first build takes several minutes)" >&2
fi
./scripts/install-deps.sh
mkdir -p "$BUILD_DIR"
LOG="$BUILD_DIR/run-build.log"
# The compiler cache, when there is one, makes rebuilds after a fresh clone short.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF \
         "${LAUNCHER[@]}" &&
       cmake --build "$BUILD_DIR" -j "$(nproc)" --target tavo; } >"$LOG" 2>&1; then
  # The compiler's own words: the errors first, then the end of the log.
  grep -E -A3 'error|Error' "$LOG" | head -n 60 >&2 || true
  echo "----- last lines of $LOG -----" >&2
  tail -n 20 "$LOG" >&2
  echo "the build failed; the whole log is $LOG" >&2
  exit 1
fi
exec "$BUILD_DIR/tavo" "$@"

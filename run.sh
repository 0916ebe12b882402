#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts tavo with the
# arguments given. Without a display tavo says how to run headless
# (-v, -prof ..., or QT_QPA_PLATFORM=offscreen for the rest).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" >/dev/null
exec "$BUILD_DIR/tavo" "$@"

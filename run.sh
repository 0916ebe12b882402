#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts tavo with the
# arguments given. Without a display, run headless: ./run.sh -prof ... or
# QT_QPA_PLATFORM=offscreen ./run.sh -bcl ...
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  case " $* " in
    *" -v "*|*" -prof "*) export QT_QPA_PLATFORM=offscreen ;;
    *) echo "No display found. For headless runs use: ./run.sh -prof <mode> <args>," \
            "or QT_QPA_PLATFORM=offscreen ./run.sh -bcl <commands>" >&2
       exit 1 ;;
  esac
fi
exec "$BUILD_DIR/tavo" "$@"

#!/usr/bin/env bash
# Star detector oracle: compares our StarDetector with OpenCV's own (contrib module xfeatures2d) on
# generated shapes, smoothed noise, window-like pictures, photographs and screenshots at several sizes.
# Prints per picture and parameter set both keypoint counts, the share of reference keypoints ours
# matches (same position within 0.5 px, same size, response within 1 %) and the extra ones.
# Target: at least 99 % matched and at most 1 % extra on every picture. Not run by CI.
#
# The reference comes from opencv-contrib-python-headless (4.x) in a private virtual environment;
# when that cannot be installed, from the StarDetector source of an opencv_contrib tree, compiled
# privately against the system OpenCV.
#
# Environment: WORK (scratch folder, default a new one under /tmp), KEEP=1 keeps WORK,
# OPENCV_CONTRIB_SRC (an opencv_contrib source tree), PICTURES (extra pictures or folders of them,
# space separated; by default photographs and icons found under /usr/share and the test suite's
# screenshots in build-test/screenshots), PARAMS (parameter sets, default "16,30,10,8,5 45,10,10,8,3"),
# VERBOSE=1 lists every missed and extra keypoint, FIXTURE=1 rewrites the tests' reference keypoints
# (tests/star_reference_keypoints.inc).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PARAMS=${PARAMS:-"16,30,10,8,5 45,10,10,8,3"}
WORK=${WORK:-$(mktemp -d /tmp/tavo-star.XXXXXX)}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
if [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$WORK"' EXIT; fi
read -r -a SETS <<< "$PARAMS"
CVFLAGS=$(pkg-config --cflags --libs opencv4)

# --- our side --------------------------------------------------------------------------------
g++ -std=c++17 -O2 -I"$ROOT/src/modes/opencv" -I"$ROOT/tests" "$ROOT/bench/star_oracle.cpp" \
  "$ROOT/src/modes/opencv/StarDetector.cpp" $CVFLAGS -o "$WORK/star_oracle"

# --- pictures --------------------------------------------------------------------------------
pictures=()
if [ -n "${PICTURES:-}" ]; then
  read -r -a sources <<< "$PICTURES"
else
  sources=(/usr/share/backgrounds /usr/share/wallpapers /usr/share/doc /usr/share/pixmaps
           /usr/share/icons/Adwaita/512x512 "$ROOT/build-test/screenshots")
fi
for s in "${sources[@]}"; do
  if [ -f "$s" ]; then pictures+=("$s"); continue; fi
  [ -d "$s" ] || continue
  # A few of each folder, largest first: small icons say little.
  while IFS= read -r f; do pictures+=("$f"); done < <(
    find "$s" -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \) -size +20k -printf '%s %p\n' \
      2>/dev/null | sort -rn | head -n 6 | cut -d' ' -f2-)
done
"$WORK/star_oracle" images "$WORK/pics" "${pictures[@]}"

# --- reference side --------------------------------------------------------------------------
if python3 -m venv "$WORK/venv" >/dev/null 2>&1 &&
   "$WORK/venv/bin/pip" install -q --timeout 15 --retries 1 'opencv-contrib-python-headless>=4,<5' >"$WORK/pip.log" 2>&1; then
  echo "reference: $("$WORK/venv/bin/python" -c 'import cv2; print("opencv-contrib-python-headless", cv2.__version__)')"
  "$WORK/venv/bin/python" "$ROOT/bench/star_reference.py" "$WORK/pics" "${SETS[@]}"
else
  src=${OPENCV_CONTRIB_SRC:-}/modules/xfeatures2d/src/stardetector.cpp
  if [ -z "${OPENCV_CONTRIB_SRC:-}" ] || [ ! -f "$src" ]; then
    echo "The Python wheel could not be installed (see $WORK/pip.log) and OPENCV_CONTRIB_SRC does not name" >&2
    echo "an opencv_contrib tree with modules/xfeatures2d/src/stardetector.cpp." >&2
    exit 2
  fi
  echo "reference: $src compiled against the system OpenCV $(pkg-config --modversion opencv4)"
  # Just enough of the module's headers for that one source file.
  mkdir -p "$WORK/shim/opencv2"
  cat > "$WORK/shim/opencv2/xfeatures2d.hpp" <<'HPP'
#pragma once
#include <opencv2/features2d.hpp>
namespace cv { namespace xfeatures2d {
class StarDetector : public Feature2D {
public:
    static Ptr<StarDetector> create(int maxSize = 45, int responseThreshold = 30, int lineThresholdProjected = 10,
                                    int lineThresholdBinarized = 8, int suppressNonmaxSize = 5);
};
}}
HPP
  cat > "$WORK/shim/precomp.hpp" <<'HPP'
#pragma once
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/xfeatures2d.hpp>
HPP
  g++ -std=c++17 -O2 -w -I"$WORK/shim" "$src" "$ROOT/bench/star_reference.cpp" $CVFLAGS -o "$WORK/star_reference"
  "$WORK/star_reference" "$WORK/pics" "${SETS[@]}"
fi

# --- comparison ------------------------------------------------------------------------------
status=0
verbose=()
[ "${VERBOSE:-0}" = 1 ] && verbose=(-v)
"$WORK/star_oracle" compare "$WORK/pics" "${verbose[@]}" "${SETS[@]}" || status=$?
if [ "${FIXTURE:-0}" = 1 ]; then
  "$WORK/star_oracle" fixture "$WORK/pics" "$ROOT/tests/star_reference_keypoints.inc"
  echo "wrote tests/star_reference_keypoints.inc"
fi
exit $status

"""Reference side of bench/star_oracle.sh with OpenCV's Python wheel (opencv-contrib-python-headless):
writes StarDetector's keypoints beside each picture.
    python star_reference.py <dir> <params> ...   for every <dir>/*.png and parameter set "16,30,10,8,5"
"""
import pathlib
import sys

import cv2


def main():
    folder = pathlib.Path(sys.argv[1])
    for params in sys.argv[2:]:
        values = [int(v) for v in params.split(",")]
        tag = "_".join(str(v) for v in values)
        detector = cv2.xfeatures2d.StarDetector_create(*values)
        for png in sorted(folder.glob("*.png")):
            grey = cv2.imread(str(png), cv2.IMREAD_GRAYSCALE)
            with open(folder / f"{png.stem}.{tag}.ref", "w") as out:
                for k in detector.detect(grey, None):
                    out.write(f"{k.pt[0]:.9g} {k.pt[1]:.9g} {k.size:.9g} {k.response:.9g}\n")


if __name__ == "__main__":
    main()

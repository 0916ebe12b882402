// Driver of bench/star_oracle.sh: writes the comparison pictures, runs our star detector on them and
// compares its keypoints with those the reference detector wrote beside each picture.
//
//   star_oracle images <dir> [picture ...]   the generated pictures, the fixture pictures of the tests,
//                                            and each given picture at several sizes, as 8-bit grey PNGs
//   star_oracle compare <dir> <params> ...   per picture and parameter set ("16,30,10,8,5"): keypoint
//                                            counts, share of reference keypoints matched, extra ones;
//                                            exit status 1 when a picture misses the target
//   star_oracle fixture <dir> <out>          the reference keypoints of the fixture pictures, as the
//                                            text the tests include
//   star_oracle show <png> <params>          our keypoints, one per line
//
// A reference file <stem>.<params with '_'>.ref holds one keypoint per line: x y size response.
#include "StarDetector.h"
#include "StarTestImages.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The five detector parameters, in the order used by the command line, the reference file names
// and StarDetector::create.
struct Params {
    int v[5] = {16, 30, 10, 8, 5};
    // Forms the middle part of a reference file name, for example 16_30_10_8_5. It has to agree
    // with the names the reference side writes.
    std::string tag() const {
        std::ostringstream s;
        s << v[0] << '_' << v[1] << '_' << v[2] << '_' << v[3] << '_' << v[4];
        return s.str();
    }
};

// Numbers left out at the end keep their defaults, so "20,40" gives 20, 40, 10, 8, 5. Anything
// after the fifth is ignored. std::stoi throws on an item that does not start with a number.
Params parseParams(const std::string &text) {
    Params p;
    std::stringstream s(text);
    std::string item;
    for (int i = 0; i < 5 && std::getline(s, item, ','); ++i)
        p.v[i] = std::stoi(item);
    return p;
}

// PNG is lossless, so both detectors see identical pixels. cmdCompare finds the pictures by this
// extension.
void writePng(const fs::path &dir, const std::string &name, const cv::Mat &grey) {
    cv::imwrite((dir / (name + ".png")).string(), grey);
}

// Window-like picture: panels, buttons, rows of text, a few icons.
cv::Mat uiPicture(int w, int h, uint32_t seed) {
    startest::Lcg rng(seed);
    cv::Mat m(h, w, CV_8UC1, cv::Scalar(236));
    cv::rectangle(m, cv::Rect(0, 0, w, 28), cv::Scalar(60), cv::FILLED);
    cv::putText(m, "File  Edit  View  Option  Help", cv::Point(8, 20), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                cv::Scalar(240), 1, cv::LINE_AA);
    // The left panel takes a quarter of the width, 256 of 1024 pixels, and the list rows start to
    // the right of it.
    cv::rectangle(m, cv::Rect(0, 28, w / 4, h - 28), cv::Scalar(210), cv::FILLED);
    // One row every 22 pixels, while i numbers the rows for the stripes and folder names. At a
    // height of 768, y runs from 50 to 754, which makes 33 rows.
    for (int y = 50, i = 0; y < h - 10; y += 22, ++i) {
        std::string row = "image_" + std::to_string(1000 + rng.below(9000)) + ".jpg   " +
                          std::to_string(rng.below(4000)) + " x " + std::to_string(rng.below(3000)) +
                          "   " + std::to_string(50 + rng.below(50)) + "%";
        // Odd rows get a darker stripe. It is filled before the text is drawn and is as high as
        // the row spacing, so it does not run into the next row.
        if (i % 2) cv::rectangle(m, cv::Rect(w / 4, y - 16, w - w / 4, 22), cv::Scalar(225), cv::FILLED);
        cv::putText(m, row, cv::Point(w / 4 + 10, y), cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(20), 1,
                    cv::LINE_AA);
        cv::putText(m, "folder " + std::to_string(i), cv::Point(12, y), cv::FONT_HERSHEY_PLAIN, 1.0,
                    cv::Scalar(40), 1, cv::LINE_8);
    }
    // Buttons are placed from the right edge leftwards, 60 wide with gaps of 10. At a width of
    // 1024 they start at 964, 894 and so on. The loop stops early on a narrow picture, before a
    // button would begin inside the left panel.
    for (int i = 0; i < 6; ++i) {
        const cv::Rect r(w - 60 - 70 * i, h - 40, 60, 26);
        if (r.x < w / 4) break;
        cv::rectangle(m, r, cv::Scalar(180), cv::FILLED);
        cv::rectangle(m, r, cv::Scalar(90), 1);
        cv::circle(m, cv::Point(r.x + 13, r.y + 13), 7, cv::Scalar(30 + 30 * i), cv::FILLED, cv::LINE_AA);
    }
    return m;
}

// Writes the picture set that the reference detector and cmdCompare then work through. The
// "fixture-" prefix is what cmdFixture looks for, and the other names carry the picture's size.
int cmdImages(const fs::path &dir, const std::vector<std::string> &pictures) {
    fs::create_directories(dir);
    for (const auto &[name, img] : startest::fixtureImages())
        writePng(dir, "fixture-" + name, img);
    writePng(dir, "shapes-a-256x256", startest::shapes(256, 256, 11));
    writePng(dir, "shapes-b-256x256", startest::shapes(256, 256, 12, 80));
    writePng(dir, "shapes-c-640x480", startest::shapes(640, 480, 13, 120));
    writePng(dir, "shapes-d-97x131", startest::shapes(97, 131, 14));
    writePng(dir, "noise-1-256x256", startest::smoothNoise(256, 256, 21, 1));
    writePng(dir, "noise-3-256x256", startest::smoothNoise(256, 256, 22, 3));
    writePng(dir, "noise-6-256x256", startest::smoothNoise(256, 256, 23, 6));
    writePng(dir, "noise-2-320x200", startest::smoothNoise(320, 200, 24, 2));
    writePng(dir, "noise-4-800x600", startest::smoothNoise(800, 600, 25, 4));
    const cv::Mat ui = uiPicture(1024, 768, 31);
    writePng(dir, "ui-1024x768", ui);
    cv::Mat small;
    // The 4:3 picture is squeezed into a square, which also distorts the text. INTER_AREA averages
    // the source pixels, so thin strokes fade instead of dropping out.
    cv::resize(ui, small, cv::Size(256, 256), 0, 0, cv::INTER_AREA);
    writePng(dir, "ui-256x256", small);
    for (const std::string &p : pictures) {
        const cv::Mat img = cv::imread(p, cv::IMREAD_GRAYSCALE);
        // imread reports an unreadable file by an empty matrix. The picture is skipped with a
        // note, and the command still succeeds.
        if (img.empty()) {
            std::cerr << "skipped (unreadable): " << p << "\n";
            continue;
        }
        std::string stem = fs::path(p).stem().string();
        // Keeps file names simple: "my photo-1" becomes "my_photo_1". The cast is needed because
        // isalnum is undefined for negative char values. The directory is dropped from the name,
        // so given pictures need distinct stems.
        for (char &c : stem)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        cv::Mat out;
        // Limits the longer side to 1024 and never enlarges. A 4000 x 3000 picture gets 0.256 and
        // becomes 1024 x 768, while an 800 x 600 one keeps its size.
        const double scale = std::min(1.0, 1024.0 / std::max(img.cols, img.rows));
        cv::resize(img, out, cv::Size(), scale, scale, cv::INTER_AREA);
        writePng(dir, "pic-" + stem + "-" + std::to_string(out.cols) + "x" + std::to_string(out.rows), out);
        // These two sizes ignore the aspect ratio and may enlarge a small picture.
        for (const cv::Size s : {cv::Size(256, 256), cv::Size(400, 300)}) {
            cv::resize(img, out, s, 0, 0, cv::INTER_LINEAR);
            writePng(dir, "pic-" + stem + "-" + std::to_string(s.width) + "x" + std::to_string(s.height), out);
        }
    }
    return 0;
}

// Returns false only when the file cannot be opened. An empty file is a valid reference with no
// keypoints. Reading stops at the first text that is not a number, keeping what was read before
// it.
bool readRef(const fs::path &file, std::vector<cv::KeyPoint> &out) {
    std::ifstream in(file);
    if (!in) return false;
    out.clear();
    float x, y, size, response;
    while (in >> x >> y >> size >> response)
        out.emplace_back(cv::Point2f(x, y), size, -1.0f, response);
    return true;
}

std::vector<cv::KeyPoint> ours(const cv::Mat &grey, const Params &p) {
    std::vector<cv::KeyPoint> kps;
    StarDetector::create(p.v[0], p.v[1], p.v[2], p.v[3], p.v[4])->detect(grey, kps);
    return kps;
}

// Same position within 0.5 px, same size, response within 1 %; each of ours matches once.
int matchCount(const std::vector<cv::KeyPoint> &ref, const std::vector<cv::KeyPoint> &got,
               std::vector<bool> *refMatched = nullptr, std::vector<bool> *gotUsed = nullptr) {
    // Greedy pairing: each reference keypoint, in file order, takes the first of ours that fits
    // and is still free. Two equal reference keypoints against a single one of ours therefore
    // count as one match.
    std::vector<bool> used(got.size(), false), hit(ref.size(), false);
    int n = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        const cv::KeyPoint &r = ref[i];
        for (size_t j = 0; j < got.size(); ++j) {
            const cv::KeyPoint &g = got[j];
            // The limits themselves are allowed: x = 100.5 still matches 100. A reference response
            // of 50 accepts 49.5 to 50.5 or so, on either side of zero alike because of the
            // absolute value. Sizes are compared exactly.
            if (used[j] || std::fabs(g.pt.x - r.pt.x) > 0.5f || std::fabs(g.pt.y - r.pt.y) > 0.5f ||
                g.size != r.size || std::fabs(g.response - r.response) > 0.01f * std::fabs(r.response))
                continue;
            used[j] = hit[i] = true;
            ++n;
            break;
        }
    }
    if (refMatched) *refMatched = hit;
    if (gotUsed) *gotUsed = used;
    return n;
}

// Runs every parameter set over every picture in the directory, prints one line for each pair and
// adds up the totals. With verbose, it also lists the keypoints left unpaired on both sides, taken
// from the flags matchCount fills in.
int cmdCompare(const fs::path &dir, const std::vector<Params> &sets, bool verbose) {
    std::vector<fs::path> pngs;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") pngs.push_back(e.path());
    // A directory is listed in no particular order, so sorting keeps the tables of two runs
    // comparable.
    std::sort(pngs.begin(), pngs.end());
    int failed = 0, compared = 0;
    long refTotal = 0, matchedTotal = 0, extraTotal = 0;
    std::printf("%-40s %-14s %7s %7s %9s %8s  %-5s %s\n", "picture", "parameters", "ref", "ours", "matched",
                "extra", "order", "result");
    for (const Params &p : sets) {
        for (const fs::path &png : pngs) {
            std::vector<cv::KeyPoint> ref;
            const fs::path refFile = dir / (png.stem().string() + "." + p.tag() + ".ref");
            if (!readRef(refFile, ref)) {
                std::printf("%-40s %-14s  no reference file\n", png.stem().string().c_str(), p.tag().c_str());
                // A missing reference counts as a failure, so a reference run that produced
                // nothing cannot pass. It is not added to compared, which covers only pairs that
                // were really checked.
                ++failed;
                continue;
            }
            const cv::Mat grey = cv::imread(png.string(), cv::IMREAD_GRAYSCALE);
            const std::vector<cv::KeyPoint> got = ours(grey, p);
            std::vector<bool> hit, used;
            const int matched = matchCount(ref, got, &hit, &used);
            const int extra = int(got.size()) - matched;
            // Both shares are relative to the reference count. With 200 reference keypoints, 198
            // matches and 200 of ours, the share is 99 % and the extra 1 %, which just passes; 201
            // of ours would make it 1.5 % and fail. When the reference is empty, the picture
            // passes only if ours is empty too.
            const double share = ref.empty() ? 100.0 : 100.0 * matched / double(ref.size());
            const double extraShare = ref.empty() ? (extra ? 100.0 : 0.0) : 100.0 * extra / double(ref.size());
            const bool ok = share >= 99.0 && extraShare <= 1.0;
            // Equal responses keep the detector's order when keypoints are ranked, so it matters too.
            bool sameOrder = got.size() == ref.size();
            for (size_t i = 0; sameOrder && i < ref.size(); ++i)
                sameOrder = matchCount({ref[i]}, {got[i]}) == 1;
            std::printf("%-40s %-14s %7zu %7zu %8.2f%% %7.2f%%  %-5s %s\n", png.stem().string().c_str(),
                        p.tag().c_str(), ref.size(), got.size(), share, extraShare, sameOrder ? "same" : "other",
                        ok ? "ok" : "BELOW TARGET");
            if (verbose) {
                for (size_t i = 0; i < ref.size(); ++i)
                    if (!hit[i])
                        std::printf("    missed %g %g size %g response %g\n", ref[i].pt.x, ref[i].pt.y,
                                    ref[i].size, ref[i].response);
                for (size_t j = 0; j < got.size(); ++j)
                    if (!used[j])
                        std::printf("    extra  %g %g size %g response %g\n", got[j].pt.x, got[j].pt.y,
                                    got[j].size, got[j].response);
            }
            ++compared;
            failed += ok ? 0 : 1;
            refTotal += long(ref.size());
            matchedTotal += matched;
            extraTotal += extra;
        }
    }
    std::printf("\n%d comparisons, %d below target; reference keypoints %ld, matched %ld (%.3f%%), extra %ld\n",
                compared, failed, refTotal, matchedTotal, refTotal ? 100.0 * matchedTotal / refTotal : 100.0,
                extraTotal);
    // The calling script can rely on this status: 0 only when no pair failed and no reference was
    // missing.
    return failed ? 1 : 0;
}

// Uses the default parameters, so the references for 16_30_10_8_5 must exist. The output is one
// raw string literal, opened before the loop and closed after it, which lets a C++ source include
// it as a value.
int cmdFixture(const fs::path &dir, const fs::path &out) {
    const Params p;
    std::ofstream o(out);
    o << "// Reference keypoints of the star detector (OpenCV's StarDetector(" << p.v[0] << ", " << p.v[1] << ", "
      << p.v[2] << ", " << p.v[3] << ", " << p.v[4] << ")) on the pictures of StarTestImages.h,\n"
      << "// written by bench/star_oracle.sh. Per picture a line \"= name\", then x y size response.\n"
      << "R\"(\n";
    for (const auto &fixture : startest::fixtureImages()) {
        std::vector<cv::KeyPoint> ref;
        const fs::path refFile = dir / ("fixture-" + fixture.first + "." + p.tag() + ".ref");
        // The output has already been started at this point, so after a failure it is incomplete
        // and not to be used.
        if (!readRef(refFile, ref)) {
            std::cerr << "missing " << refFile << "\n";
            return 1;
        }
        // Nine significant digits are enough to read any float back to the same value, so the text
        // loses nothing.
        o.precision(9);
    o << "= " << fixture.first << "\n";
        for (const cv::KeyPoint &k : ref)
            o << k.pt.x << ' ' << k.pt.y << ' ' << k.size << ' ' << k.response << "\n";
    }
    o << ")\"\n";
    // A stream keeps its error state, so this also catches an output file that could not be
    // opened.
    return o ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "images")
        return cmdImages(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (args.size() >= 2 && args[0] == "compare") {
        std::vector<Params> sets;
        bool verbose = false;
        // "-v" may stand anywhere after the directory, and every other argument is taken as a
        // parameter set.
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "-v")
                verbose = true;
            else
                sets.push_back(parseParams(args[i]));
        }
        // Without any set given, the comparison runs once with the defaults.
        if (sets.empty()) sets.push_back(Params());
        return cmdCompare(args[1], sets, verbose);
    }
    if (args.size() == 3 && args[0] == "fixture") return cmdFixture(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "show") {
        const Params p = args.size() > 2 ? parseParams(args[2]) : Params();
        for (const cv::KeyPoint &k : ours(cv::imread(args[1], cv::IMREAD_GRAYSCALE), p))
            std::printf("%g %g %g %g\n", k.pt.x, k.pt.y, k.size, k.response);
        return 0;
    }
    std::cerr << "usage: star_oracle images <dir> [picture ...] | compare <dir> [-v] [params ...] | "
                 "fixture <dir> <out> | show <png> [params]\n";
    // Wrong usage returns 2, which keeps it apart from the 1 of a comparison below target.
    return 2;
}

// Reference side of bench/star_oracle.sh when no Python wheel is at hand: linked with OpenCV's own
// StarDetector source (from an opencv_contrib tree) and writes its keypoints beside each picture.
//   star_reference <dir> <params> ...   for every <dir>/*.png and parameter set "16,30,10,8,5"
#include <opencv2/imgcodecs.hpp>
#include <opencv2/xfeatures2d.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: star_reference <dir> <params> ...\n");
        return 2;
    }
    const fs::path dir = argv[1];
    for (int a = 2; a < argc; ++a) {
        int v[5] = {16, 30, 10, 8, 5};
        std::stringstream s(argv[a]);
        std::string item, tag;
        for (int i = 0; i < 5 && std::getline(s, item, ','); ++i)
            v[i] = std::stoi(item);
        for (int i = 0; i < 5; ++i)
            tag += (i ? "_" : "") + std::to_string(v[i]);
        auto detector = cv::xfeatures2d::StarDetector::create(v[0], v[1], v[2], v[3], v[4]);
        for (const auto &e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".png") continue;
            const cv::Mat grey = cv::imread(e.path().string(), cv::IMREAD_GRAYSCALE);
            std::vector<cv::KeyPoint> kps;
            detector->detect(grey, kps);
            const fs::path out = dir / (e.path().stem().string() + "." + tag + ".ref");
            FILE *f = std::fopen(out.string().c_str(), "w");
            if (!f) return 1;
            for (const cv::KeyPoint &k : kps)
                std::fprintf(f, "%.9g %.9g %.9g %.9g\n", k.pt.x, k.pt.y, k.size, k.response);
            std::fclose(f);
        }
    }
    return 0;
}

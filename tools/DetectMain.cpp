// velmor-detect: proposes plate regions in photos of whole cars and prints
// them with the time the detector took, one line per photo:
//   file <TAB> width <TAB> height <TAB> ms <TAB> cpu ms <TAB> x,y,w,h,source;...
// boxes best first, in photo pixels; source is c (cascade) or e (edges). The
// second time is the detector's own processor time, which other programs on
// a busy machine do not inflate.
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "PlateDetector.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velmor-detect [--cascades DIR] [--working PIXELS] [--cascade-working PIXELS]\n"
                 "                     [--threads N] [--no-cascades]\n"
                 "                     [--no-edges] [--max N] [--neighbours N] [--step FACTOR] PHOTO...\n");
    return 2;
}

const char* LoadText(CascadeLoad load) {
    switch (load) {
    case CascadeLoad::Ok: return "loaded";
    case CascadeLoad::NoDirectory: return "the cascade directory does not exist";
    case CascadeLoad::FileMissing: return "a cascade file is missing from the cascade directory";
    case CascadeLoad::FileUnreadable: return "a cascade file cannot be read as a cascade";
    }
    return "unknown";
}

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::string strCascades;
    DetectorOptions options;
    int nThreads = 1;
    std::vector<std::string> photos;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (arg == "--cascades" && bHasValue) strCascades = argv[++i];
        else if (arg == "--working" && bHasValue) options.nWorkingLongSide = std::atoi(argv[++i]);
        else if (arg == "--cascade-working" && bHasValue) options.nCascadeLongSide = std::atoi(argv[++i]);
        else if (arg == "--threads" && bHasValue) nThreads = std::atoi(argv[++i]);
        else if (arg == "--max" && bHasValue) options.nMaxRegions = std::atoi(argv[++i]);
        else if (arg == "--neighbours" && bHasValue) options.nCascadeMinNeighbours = std::atoi(argv[++i]);
        else if (arg == "--step" && bHasValue) options.fCascadeScaleStep = std::atof(argv[++i]);
        else if (arg == "--no-cascades") options.bUseCascades = false;
        else if (arg == "--no-edges") options.bUseEdges = false;
        else if (!arg.empty() && arg[0] == '-') return Usage();
        else photos.push_back(arg);
    }
    if (photos.empty() || options.nWorkingLongSide <= 0 || options.nCascadeLongSide <= 0 || nThreads <= 0 || options.fCascadeScaleStep <= 1.0)
        return Usage();
    // Freed image buffers stay in the heap: handing them back to the system
    // makes every photo pay page faults for fresh ones, which on a virtual
    // machine costs more than the detector's own work.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Timings are of one core, the share a reader gets beside the window.
    cv::setNumThreads(nThreads);

    PlateDetector detector;
    if (options.bUseCascades) {
        const CascadeLoad load = detector.Load(strCascades);
        if (load != CascadeLoad::Ok) {
            std::fprintf(stderr, "velmor-detect: %s (%s)\n", LoadText(load),
                         strCascades.empty() ? PlateDetector::kDefaultCascadeDirectory : strCascades.c_str());
            return 1;
        }
    }
    // The first call pays OpenCV's one-time set-up; a blank photo takes it
    // outside the timings.
    detector.FindPlateRegions(cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(128)), options);
    int nUnread = 0;
    for (const std::string& strPhoto : photos) {
        const cv::Mat photo = cv::imread(strPhoto, cv::IMREAD_COLOR);
        if (photo.empty()) {
            std::fprintf(stderr, "velmor-detect: cannot read %s\n", strPhoto.c_str());
            ++nUnread;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const double fCpuStart = ProcessorMs();
        const std::vector<PlateRegion> regions = detector.FindPlateRegions(photo, options);
        const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double fCpuMs = ProcessorMs() - fCpuStart;
        std::string strBoxes;
        for (const PlateRegion& region : regions) {
            const cv::Rect box = region.BoundingBox();
            if (!strBoxes.empty()) strBoxes += ';';
            strBoxes += std::to_string(box.x) + ',' + std::to_string(box.y) + ',' + std::to_string(box.width) + ',' +
                        std::to_string(box.height) + ',' + (region.source == RegionSource::Cascade ? 'c' : 'e');
        }
        std::printf("%s\t%d\t%d\t%.2f\t%.2f\t%s\n", strPhoto.c_str(), photo.cols, photo.rows, fMs, fCpuMs,
                    strBoxes.c_str());
    }
    return nUnread ? 1 : 0;
}

/*
 * Maps each kernel path to its table of lane kernels, or to nullptr when the path was not compiled
 * in or the processor lacks its instructions. BestKernelPath and AvailableKernelPaths both probe
 * through KernelsFor: the first keeps the widest answer for the whole process, and the second
 * lists every path that answers, narrowest first.
 */
#include "LaneKernels.h"

namespace {

#if defined(VELMOR_X86_KERNELS)
// The checks include the operating system's saving of the wide registers.
bool CpuRunsAvx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
bool CpuRunsAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq");
}
#endif

}  // namespace

const LaneKernels* KernelsFor(KernelPath path) {
    switch (path) {
    case KernelPath::Portable:
        return &PortableLaneKernels();
#if defined(VELMOR_X86_KERNELS)
    case KernelPath::Avx2:
        return CpuRunsAvx2() ? &Avx2LaneKernels() : nullptr;
    case KernelPath::Avx512:
        return CpuRunsAvx512() ? &Avx512LaneKernels() : nullptr;
#else
    case KernelPath::Avx2:
    case KernelPath::Avx512:
        return nullptr;
#endif
    }
    // Reached only for a value outside the three enumerators, which counts as unavailable.
    return nullptr;
}

KernelPath BestKernelPath() {
    // The lambda runs once, on the first call, even when threads call at the same time.
    static const KernelPath best = [] {
        // Widest first, so the first path that answers is the best; Portable always answers, so it
        // is the fallback.
        for (KernelPath path : {KernelPath::Avx512, KernelPath::Avx2})
            if (KernelsFor(path)) return path;
        return KernelPath::Portable;
    }();
    return best;
}

std::vector<KernelPath> AvailableKernelPaths() {
    std::vector<KernelPath> paths;
    for (KernelPath path : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
        if (KernelsFor(path)) paths.push_back(path);
    return paths;
}

const char* KernelPathName(KernelPath path) {
    switch (path) {
    case KernelPath::Portable:
        return "portable";
    case KernelPath::Avx2:
        return "avx2";
    case KernelPath::Avx512:
        return "avx512";
    }
    return "?";
}

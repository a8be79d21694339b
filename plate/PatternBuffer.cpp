#include "PatternBuffer.h"

#include <algorithm>

bool FillPatternBuffer(const std::uint32_t* pPixels, int nWidth, int nHeight, int* pPatternBuf) {
    if (pPatternBuf == nullptr)
        return false;
    std::fill_n(pPatternBuf, kPatternBufSize, 0);
    // The product is taken in 64 bits so that two large sides cannot wrap
    // round to a size that seems to fit.
    if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 ||
        static_cast<long long>(nWidth) * nHeight > kPatternBufSize)
        return false;

    int j = 0;
    // The pixel copy holds the bottom row first; the vector is in reading order.
    for (int r = nHeight - 1; r >= 0; --r) {
        const std::uint32_t* pRow = pPixels + static_cast<std::ptrdiff_t>(r) * nWidth;
        for (int c = 0; c < nWidth; ++c)
            // Only the colour bytes count; decoders may leave alpha in the top byte.
            pPatternBuf[j++] = (pRow[c] & 0x00FFFFFFu) == 0 ? 1 : 0;
    }
    return true;
}

// Network description files ("#layers" and one node count per layer) as a
// user's working directory may hold them: made by hand, cut short, or not a
// description at all.

#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "mlp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    std::istringstream in{std::string(fuzz::AsText(pData, nSize))};
    DescriptionStatus status = DescriptionStatus::Ok;
    CMlp mlp(in, status);

    // Either the counts or the empty network, never something in between.
    if (status != DescriptionStatus::Ok) {
        FUZZ_CHECK(mlp.LayerCount() == 0);
    } else {
        FUZZ_CHECK(mlp.LayerCount() >= 1);
        for (int l = 0; l < mlp.LayerCount(); ++l) {
            FUZZ_CHECK(mlp.LayerSize(l) >= 0 && mlp.LayerSize(l) <= kMaxLayerNodes);
            // Every node starts unwired.
            for (int j = 0; j < mlp.LayerSize(l); ++j) FUZZ_CHECK(mlp.Node(l, j).m_nInputs == 0);
        }
    }
    FUZZ_CHECK(!mlp.IsWired());

    // What comes next for a description read at start-up: the commands call
    // these on whatever network they got, before any weights are loaded.
    mlp.Propagate();
    const int nWinner = mlp.Winner();
    FUZZ_CHECK(nWinner >= -1 && (mlp.LayerCount() == 0 ? nWinner == -1 : nWinner < mlp.LayerSize(mlp.LayerCount() - 1)));
    int pBuf[640] = {};
    int nCursor = 0;
    const std::string strChar = mlp.ClassifyPattern(pBuf, 640, nCursor);
    FUZZ_CHECK(!strChar.empty() && nCursor == 0);
    return 0;
}

// Projection files ("%f " per value) as MLP2's recognition and sample
// classification read them: any text, numbers of every notation, infinities
// and NaNs included.

#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "Projection.h"
#include "mlp.h"

namespace {

constexpr int kHidden = 4;
constexpr int kOutputs = 10;

// MLP2's shape: the 52 values of a projection in, ten classes out.
CMlp& Mlp2() {
    static CMlp* pNet = [] {
        std::istringstream description("#3\n" + std::to_string(kProjectionSize) + "\n" + std::to_string(kHidden) +
                                       "\n" + std::to_string(kOutputs) + "\n");
        DescriptionStatus status;
        auto* pMlp = new CMlp(description, status);
        std::string first, second;
        for (int i = 0; i < kProjectionSize * kHidden; ++i) first += std::to_string((i % 9) - 4) + ".125 ";
        for (int i = 0; i < kHidden * kOutputs; ++i) second += std::to_string((i % 7) - 3) + ".5 ";
        std::istringstream in1(first), in2(second);
        FUZZ_CHECK(pMlp->LoadWeights(in1, in2));
        return pMlp;
    }();
    return *pNet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string text(fuzz::AsText(pData, nSize));
    const std::size_t nTokens = fuzz::ExpectedItems(text, true).size();

    // False exactly when the stream held fewer items than inputs; the inputs
    // past its end are 0, not what the node held before.
    const int nFanIn = 1 + static_cast<int>(nSize % 60);
    CCvor node;
    FUZZ_CHECK(node.Init(nFanIn, "sigm", 0.0f));
    for (int i = 0; i < nFanIn; ++i) node.m_pInput[i] = 7.0f;
    std::istringstream in(text);
    const bool bComplete = node.ReadFloatInputs(in);
    FUZZ_CHECK(bComplete == (nTokens >= static_cast<std::size_t>(nFanIn)));
    for (std::size_t i = nTokens; i < static_cast<std::size_t>(nFanIn); ++i) FUZZ_CHECK(node.m_pInput[i] == 0.0f);
    FUZZ_CHECK(node.Activate());

    const std::string strPath = fuzz::ScratchPath("projekcija.txt");
    fuzz::WriteScratch(strPath, text);
    const int nWinner = Mlp2().ClassifyProjectionFile(strPath);
    FUZZ_CHECK(nWinner >= -1 && nWinner < kOutputs);
    return 0;
}

// Pattern files ("%d " per pixel) as recognition, classification and the
// projection read them: written by earlier versions, by other tools or by
// hand, colour tokens and all. Input: the file's bytes; its length picks the
// size of the input layer, so short and long files meet small and 640-node
// networks alike.

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "Projection.h"
#include "TextItems.h"
#include "mlp.h"

namespace {

constexpr int kHidden = 3;
constexpr int kOutputs = 38;

// A wired nInputs-3-38 network with weights that vary from node to node.
CMlp& Network(int nInputs) {
    static std::map<int, std::unique_ptr<CMlp>> nets;
    std::unique_ptr<CMlp>& pNet = nets[nInputs];
    if (!pNet) {
        std::istringstream description("#3 " + std::to_string(nInputs) + " " + std::to_string(kHidden) + " " +
                                       std::to_string(kOutputs));
        DescriptionStatus status;
        pNet = std::make_unique<CMlp>(description, status);
        std::string first, second;
        for (int i = 0; i < nInputs * kHidden; ++i) first += std::to_string((i % 5) - 2) + ".5 ";
        for (int i = 0; i < kHidden * kOutputs; ++i) second += std::to_string((i % 11) - 5) + ".25 ";
        std::istringstream in1(first), in2(second);
        FUZZ_CHECK(pNet->LoadWeights(in1, in2));
    }
    return *pNet;
}

bool IsWhole(float f) { return std::isfinite(f) && std::trunc(f) == f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string text(fuzz::AsText(pData, nSize));
    const std::size_t nTokens = fuzz::ExpectedItems(text, false).size();

    // The node reader: every input a whole number, false exactly when the
    // stream held fewer items than inputs.
    const int nFanIn = 1 + static_cast<int>(nSize % 700);
    CCvor node;
    FUZZ_CHECK(node.Init(nFanIn, "nof", 0.0f));
    std::istringstream in(text);
    const bool bComplete = node.ReadInputs(in);
    FUZZ_CHECK(bComplete == (nTokens >= static_cast<std::size_t>(nFanIn)));
    for (int i = 0; i < nFanIn; ++i) FUZZ_CHECK(IsWhole(node.m_pInput[i]));
    FUZZ_CHECK(node.Activate());

    // The network's loader, from a real file.
    const std::string strPattern = fuzz::ScratchPath("pixels_val.txt");
    fuzz::WriteScratch(strPattern, text);
    // Fewer, exactly as many and more items than a 640-pixel pattern has.
    static constexpr int kInputLayers[] = {1, kPatternColumns, kPatternSize, kPatternSize + 1};
    CMlp& mlp = Network(kInputLayers[nSize % 4]);
    const int nWinner = mlp.ClassifyPatternFile(strPattern);
    FUZZ_CHECK(nWinner >= -1 && nWinner < kOutputs);
    for (int j = 0; j < mlp.LayerSize(0); ++j) FUZZ_CHECK(IsWhole(mlp.Node(0, j).m_pInput[0]));

    // The projection: 52 ratios on one line, each a count over 20 or over 32.
    const std::string strProjection = fuzz::ScratchPath("projekcija.txt");
    FUZZ_CHECK(WriteProjection(strPattern, strProjection) == ProjectionResult::Written);
    const std::string projection = fuzz::ReadWhole(strProjection);
    FUZZ_CHECK(projection.find('\n') == std::string::npos);
    std::istringstream values(projection);
    for (int i = 0; i < kProjectionSize; ++i) {
        float f = -1.0f;
        FUZZ_CHECK(ReadFloatItem(values, f) == ItemStatus::Ok);
        const float fCount = f * (i < kPatternRows ? kPatternColumns : kPatternRows);
        FUZZ_CHECK(f >= 0.0f && f <= 1.0f && std::fabs(fCount - std::round(fCount)) < 1e-4f);
    }
    std::string rest;
    FUZZ_CHECK(!(values >> rest));
    return 0;
}

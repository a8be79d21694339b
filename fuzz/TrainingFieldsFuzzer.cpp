// The four fields of the training parameters dialog (and the options of
// the command-line tool that fill them) as typed: any text in each, the
// fields separated by NULs in the input.

#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "TrainingParameters.h"

namespace {

bool InRange(const TrainingParameters& p) {
    return p.m_nSamplesPerChar >= 1 && p.m_nSamplesPerChar <= 20 && p.m_fLearningRate >= 0.01f &&
           p.m_fLearningRate <= 1.0f && p.m_fMomentum >= 0.0f && p.m_fMomentum <= 1.0f && p.m_nEpochs >= 20 &&
           p.m_nEpochs <= 10000;
}

bool Near(float a, float b) { return std::fabs(a - b) <= std::fabs(b) * 1e-5f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> parts = fuzz::SplitParts(fuzz::AsText(pData, nSize), 4);
    const TrainingFieldTexts texts{parts[0], parts[1], parts[2], parts[3]};
    TrainingParameters params{-1, -1.0f, -1.0f, -1};
    const std::optional<FieldProblem> problem = ParseTrainingFields(texts, params);

    if (!problem) {
        FUZZ_CHECK(InRange(params));
        // What the dialog shows of accepted values is accepted again; only a
        // negative number too small for a float, kept as -0, shows as the
        // refused text "-0", as the kit's own fields would.
        TrainingParameters shown = params, again;
        if (shown.m_fMomentum == 0.0f) shown.m_fMomentum = 0.0f;
        FUZZ_CHECK(!ParseTrainingFields(FormatTrainingFields(shown), again));
        FUZZ_CHECK(again.m_nSamplesPerChar == params.m_nSamplesPerChar && again.m_nEpochs == params.m_nEpochs);
        FUZZ_CHECK(Near(again.m_fLearningRate, shown.m_fLearningRate) && Near(again.m_fMomentum, shown.m_fMomentum));
        return 0;
    }

    // The first field that fails is named, the fields before it were taken,
    // and the prompt is one of the kit's.
    const int nField = problem->nFieldId;
    FUZZ_CHECK(nField >= kIdSamplesField && nField <= kIdEpochsField);
    const bool bInteger = nField == kIdSamplesField || nField == kIdEpochsField;
    const std::string& s = problem->strPrompt;
    FUZZ_CHECK(s == (bInteger ? "Please enter an integer." : "Please enter a number.") ||
               s.rfind(bInteger ? "Please enter an integer between " : "Please enter a number between ", 0) == 0);
    if (nField > kIdSamplesField)
        FUZZ_CHECK(params.m_nSamplesPerChar >= 1 && params.m_nSamplesPerChar <= 20);
    else
        FUZZ_CHECK(params.m_nSamplesPerChar == -1);
    if (nField > kIdRateField)
        FUZZ_CHECK(params.m_fLearningRate >= 0.01f && params.m_fLearningRate <= 1.0f);
    else
        FUZZ_CHECK(params.m_fLearningRate == -1.0f);
    if (nField > kIdMomentumField)
        FUZZ_CHECK(params.m_fMomentum >= 0.0f && params.m_fMomentum <= 1.0f);
    else
        FUZZ_CHECK(params.m_fMomentum == -1.0f);
    FUZZ_CHECK(params.m_nEpochs == -1);
    return 0;
}

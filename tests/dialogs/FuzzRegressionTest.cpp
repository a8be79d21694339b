// Field texts that the fuzz harness of the training parameters (fuzz/)
// turned up, kept as tests of where the rules meet.

#include <optional>

#include <gtest/gtest.h>

#include "TrainingParameters.h"

namespace {

// The zero rule looks at the number as read, in double precision: a negative
// momentum too small for a float is no zero there and passes the range check
// as the float -0, although the text "-0" itself is refused.
TEST(FuzzFindings, NegativeMomentumTooSmallForFloatIsAcceptedAsZero) {
    TrainingParameters params;
    const std::optional<FieldProblem> problem = ParseTrainingFields({"5", "1", "-5E-128", "22"}, params);
    ASSERT_FALSE(problem.has_value()) << problem->strPrompt;
    EXPECT_EQ(0.0f, params.m_fMomentum);
    EXPECT_EQ(5, params.m_nSamplesPerChar);
    EXPECT_EQ(1.0f, params.m_fLearningRate);
    EXPECT_EQ(22, params.m_nEpochs);
}

}  // namespace

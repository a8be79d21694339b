// Inputs that the fuzz harnesses (fuzz/) found mishandled, kept as tests of
// the reader that met them.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "mlp.h"

namespace {

std::string LargestLayers(int nLayers) {
    // Appended piece by piece: "#" + a temporary trips GCC 12's false -Wrestrict.
    std::string text = "#";
    text += std::to_string(nLayers);
    for (int i = 0; i < nLayers; ++i) text.append(" ").append(std::to_string(kMaxLayerNodes));
    return text;
}

// Each layer was checked against the largest size, but not the layers
// together: a 1 KB description of 120 such layers made start-up build and
// clear 120 million nodes, some 6 GB.
TEST(FuzzFindings, DescriptionWhoseLayersTogetherAreTooLargeIsRefused) {
    std::istringstream in(LargestLayers(5));
    DescriptionStatus status = DescriptionStatus::Ok;
    CMlp mlp(in, status);
    EXPECT_EQ(DescriptionStatus::ReadError, status);
    EXPECT_EQ(0, mlp.LayerCount());
}

}  // namespace

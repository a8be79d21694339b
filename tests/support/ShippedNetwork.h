#pragma once

// The shipped default network of demo/ (VELMOR_DEMO_DIR), for tests that
// read pictures with it.

#include <fstream>
#include <memory>
#include <string>

#include "mlp.h"

/// The network of demo/ with its trained weights, or null when they do not load.
inline std::unique_ptr<CMlp> LoadShippedNetwork() {
    const std::string strDemo = VELMOR_DEMO_DIR;
    std::ifstream description(strDemo + "/mlp_s");
    DescriptionStatus status = DescriptionStatus::Ok;
    auto pMlp = std::make_unique<CMlp>(description, status);
    std::ifstream hidden(strDemo + "/trained_w12f.mlp"), output(strDemo + "/trained_w23f.mlp");
    if (!pMlp->LoadWeights(hidden, output)) return nullptr;
    return pMlp;
}

#pragma once

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mlp.h"

// Shortest text that reads back as exactly this float.
inline std::string ExactText(const std::vector<float>& values) {
    std::string text;
    for (float v : values) {
        char buf[32];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, ptr);
        text += ' ';
    }
    return text;
}

// A network shaped by the description text; fails the test when it does not read.
inline std::unique_ptr<CMlp> ShapedNet(const std::string& strDescription) {
    std::istringstream in(strDescription);
    DescriptionStatus status = DescriptionStatus::ReadError;
    auto pMlp = std::make_unique<CMlp>(in, status);
    EXPECT_EQ(DescriptionStatus::Ok, status) << strDescription;
    return pMlp;
}

// A shaped network wired with the two weight lists, node by node.
inline std::unique_ptr<CMlp> WiredNet(const std::string& strDescription, const std::vector<float>& first,
                                      const std::vector<float>& second) {
    auto pMlp = ShapedNet(strDescription);
    std::istringstream in1(ExactText(first)), in2(ExactText(second));
    EXPECT_TRUE(pMlp->LoadWeights(in1, in2));
    return pMlp;
}

// Every weight of layers 1 and 2, node by node, for whole-network comparisons.
inline std::vector<float> AllWeights(const CMlp& mlp) {
    std::vector<float> weights;
    for (int l = 1; l < mlp.LayerCount(); ++l)
        for (int j = 0; j < mlp.LayerSize(l); ++j) {
            const CCvor& node = mlp.Node(l, j);
            weights.insert(weights.end(), node.m_pWeight.get(), node.m_pWeight.get() + node.m_nInputs);
        }
    return weights;
}

inline std::vector<float> Outputs(const CMlp& mlp, int nLayer) {
    std::vector<float> outputs;
    for (int j = 0; j < mlp.LayerSize(nLayer); ++j) outputs.push_back(mlp.Node(nLayer, j).m_fOutput);
    return outputs;
}

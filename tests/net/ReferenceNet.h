/*
 * Independent reference for CMlp's training step: a three-layer logistic network whose weights are
 * matrices with one row per receiving node. Forward passes inputs through an identity input layer,
 * then through the hidden and output logistic layers. TrainStep repeats a forward pass, delta
 * computation and weight update four times per call and returns the last round's error. Each sum
 * and product is widened to double and rounded back to float at fixed points, so results can be
 * compared for exact equality. Flat and Flatten lay weights out row by row, the node-by-node order
 * AllWeights uses.
 */
#pragma once

#include <cmath>
#include <vector>

using Matrix = std::vector<std::vector<float>>;

// A plain three-layer network trained by the back-propagation formulas
// written out term by term, to check TrainStep against.
struct RefNet {
    Matrix w1, w2;  // w1[hidden][input], w2[output][hidden]
    Matrix p1, p2;  // weights before the last update
    std::vector<float> h, o;  // outputs of the last round's forward pass

    // The running sum stays in float while each term is added in double and rounded back; only the
    // logistic itself is taken wholly in double.
    static float Logistic(const std::vector<float>& w, const std::vector<float>& x) {
        float s = 0.0f;
        for (size_t k = 0; k < w.size(); ++k)
            s = static_cast<float>(static_cast<double>(s) + static_cast<double>(w[k]) * static_cast<double>(x[k]));
        return static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(s))));
    }

    // The input layer passes each value through a weight of 1 (turning -0 into +0).
    static std::vector<float> PassedThrough(const std::vector<float>& in) {
        std::vector<float> x;
        // The 0.0 addend is what turns -0 into +0.
        for (float v : in) x.push_back(static_cast<float>(0.0 + 1.0 * static_cast<double>(v)));
        return x;
    }

    // Clears h and o first, so the vectors (the members, in TrainStep) hold only this pass.
    void Forward(const std::vector<float>& in, std::vector<float>& h, std::vector<float>& o) const {
        h.clear();
        o.clear();
        const std::vector<float> x = PassedThrough(in);
        for (const auto& w : w1) h.push_back(Logistic(w, x));
        for (const auto& w : w2) o.push_back(Logistic(w, h));
    }

    // Half the sum of squared differences, each square added in double to a float running total.
    static float Error(const std::vector<float>& o, const std::vector<float>& t) {
        float e = 0.0f;
        for (size_t j = 0; j < o.size(); ++j) {
            const double d = static_cast<double>(t[j]) - static_cast<double>(o[j]);
            e = static_cast<float>(static_cast<double>(e) + d * d);
        }
        return static_cast<float>(static_cast<double>(e) / 2.0);
    }

    // new = rate*delta[m]*below[c] + old + momentum*(old - previous), after which old becomes
    // previous, so the next round's momentum uses this round's change. Example: old 0.5, previous
    // 0.4, momentum 0.1 and rate*delta*below 0.02 give 0.53.
    static void Update(Matrix& w, Matrix& p, const std::vector<float>& delta, const std::vector<float>& below,
                       float rate, float momentum) {
        for (size_t m = 0; m < w.size(); ++m)
            for (size_t c = 0; c < w[m].size(); ++c) {
                const float old = w[m][c];
                const float change = static_cast<float>(static_cast<double>(old) - static_cast<double>(p[m][c]));
                p[m][c] = old;
                w[m][c] = static_cast<float>(static_cast<double>(rate) * delta[m] * below[c] + old +
                                             static_cast<double>(momentum) * change);
            }
    }

    // bCarryMomentum keeps the previous weights from the last call: the rule
    // TrainStep must not follow, kept here to show that the test tells them apart.
    float TrainStep(const std::vector<float>& in, const std::vector<float>& t, float rate, float momentum,
                    bool bCarryMomentum = false) {
        // By default previous weights are reset to the current ones on each call, so the first
        // round's momentum term is zero; p1.empty() handles the first carrying call.
        if (!bCarryMomentum || p1.empty()) {
            p1 = w1;
            p2 = w2;
        }
        float e = 0.0f;
        // Each round's forward pass sees the weights the round before updated.
        for (int nRound = 0; nRound < 4; ++nRound) {
            Forward(in, h, o);
            std::vector<float> d2, d1;
            for (size_t j = 0; j < o.size(); ++j) {
                const double oj = o[j];
                // Output delta o(1 - o)(t - o): the logistic's slope times the output error.
                d2.push_back(static_cast<float>(oj * (1.0 - oj) * (static_cast<double>(t[j]) - oj)));
            }
            // Hidden deltas take w2 before it is updated, so both layers' deltas come from the
            // same weights.
            for (size_t m = 0; m < h.size(); ++m) {
                float s = 0.0f;
                for (size_t c = 0; c < o.size(); ++c)
                    s = static_cast<float>(static_cast<double>(s) +
                                           static_cast<double>(w2[c][m]) * static_cast<double>(d2[c]));
                const double hm = h[m];
                d1.push_back(static_cast<float>(hm * (1.0 - hm) * static_cast<double>(s)));
            }
            Update(w1, p1, d1, PassedThrough(in), rate, momentum);
            Update(w2, p2, d2, h, rate, momentum);
            // Error of this round's outputs, computed before the update, so the value returned is
            // that of the fourth forward pass.
            e = Error(o, t);
        }
        return e;
    }

    std::vector<float> Flat() const {
        std::vector<float> all;
        for (const auto* pM : {&w1, &w2})
            for (const auto& row : *pM) all.insert(all.end(), row.begin(), row.end());
        return all;
    }
};

// Row-by-row flattening of one matrix, in the same order as Flat.
inline std::vector<float> Flatten(const Matrix& m) {
    std::vector<float> v;
    for (const auto& row : m) v.insert(v.end(), row.begin(), row.end());
    return v;
}

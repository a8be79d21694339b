/*
 * Implements one neuron and the logistic function. Init allocates zeroed weight and input arrays;
 * the inputs are then filled from a stream of integers or floats or from an int array, and
 * Activate turns them into m_fOutput through the weighted sum and OutputFor.
 */
#include "Cvor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "NetArithmetic.h"
#include "TextItems.h"

double Sigmoid(double slope, double x) {
    return 1.0 / (1.0 + std::exp(-slope * x));
}

CCvor::CCvor() = default;

bool CCvor::Init(int nInputs, const char* szKind, float fThreshold) {
    if (nInputs <= 0) return false;
    // Allocate both arrays before touching the node so a failure leaves it as it was.
    std::unique_ptr<float[]> pWeight(new (std::nothrow) float[static_cast<size_t>(nInputs)]());
    std::unique_ptr<float[]> pInput(new (std::nothrow) float[static_cast<size_t>(nInputs)]());
    // If either allocation failed, the unique_ptrs free the other, so the node keeps its previous
    // arrays.
    if (!pWeight || !pInput) return false;
    m_nInputs = nInputs;
    m_pWeight = std::move(pWeight);
    m_pInput = std::move(pInput);
    m_fThreshold = fThreshold;
    std::strncpy(m_szKind, szKind ? szKind : "", sizeof m_szKind - 1);
    // strncpy leaves no terminator when the kind fills the buffer; this keeps at most seven
    // characters.
    m_szKind[sizeof m_szKind - 1] = '\0';
    return true;
}

bool CCvor::Activate() {
    if (!m_pInput) return false;
    m_fOutput = OutputFor(netmath::WeightedSum(m_pWeight.get(), m_pInput.get(), m_nInputs));
    return true;
}

bool CCvor::ReadInputs(std::istream& in) { return ReadPatternItems(in, m_pInput.get(), m_nInputs); }

bool CCvor::ReadFloatInputs(std::istream& in) { return ReadFloatItems(in, m_pInput.get(), m_nInputs); }

bool CCvor::SetInputs(const int* pValues, int& nCursor) {
    // The caller must supply m_nInputs values from nCursor on; with three inputs, nCursor moves
    // from 0 to 3.
    for (int i = 0; i < m_nInputs; ++i) m_pInput[i] = static_cast<float>(pValues[nCursor++]);
    return true;
}

bool CCvor::ReadWeights(std::istream& in) {
    // Stops at the first item that is not Ok, leaving the weights before it already overwritten.
    for (int i = 0; i < m_nInputs; ++i)
        if (ReadFloatItem(in, m_pWeight[i]) != ItemStatus::Ok) return false;
    return true;
}

void CCvor::SetUnitWeights() {
    for (int i = 0; i < m_nInputs; ++i) m_pWeight[i] = 1.0f;
}

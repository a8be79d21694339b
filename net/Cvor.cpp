#include "Cvor.h"

#include <algorithm>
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
    if (!pWeight || !pInput) return false;
    m_nInputs = nInputs;
    m_pWeight = std::move(pWeight);
    m_pInput = std::move(pInput);
    m_fThreshold = fThreshold;
    std::strncpy(m_szKind, szKind ? szKind : "", sizeof m_szKind - 1);
    m_szKind[sizeof m_szKind - 1] = '\0';
    return true;
}

bool CCvor::Activate() {
    if (!m_pInput) return false;
    m_fOutput = OutputFor(netmath::WeightedSum(m_pWeight.get(), m_pInput.get(), m_nInputs));
    return true;
}

namespace {

// Shared by the integer and the decimal reader: a malformed item has already
// become 0 and reading goes on; inputs past the end of the stream become 0
// so a short file never inherits the previous pattern's values.
template <typename ReadItem>
bool ReadInputItems(std::istream& in, float* pInput, int nInputs, ReadItem readItem) {
    for (int i = 0; i < nInputs; ++i) {
        if (!readItem(in, pInput[i])) {
            std::fill(pInput + i, pInput + nInputs, 0.0f);
            return false;
        }
    }
    return true;
}

}  // namespace

bool CCvor::ReadInputs(std::istream& in) {
    return ReadInputItems(in, m_pInput.get(), m_nInputs, [](std::istream& s, float& fValue) {
        int nValue = 0;
        if (ReadIntItem(s, nValue) == ItemStatus::End) return false;
        fValue = static_cast<float>(nValue);
        return true;
    });
}

bool CCvor::ReadFloatInputs(std::istream& in) {
    return ReadInputItems(in, m_pInput.get(), m_nInputs, [](std::istream& s, float& fValue) {
        return ReadFloatItem(s, fValue) != ItemStatus::End;
    });
}

bool CCvor::SetInputs(const int* pValues, int& nCursor) {
    for (int i = 0; i < m_nInputs; ++i) m_pInput[i] = static_cast<float>(pValues[nCursor++]);
    return true;
}

bool CCvor::ReadWeights(std::istream& in) {
    for (int i = 0; i < m_nInputs; ++i)
        if (ReadFloatItem(in, m_pWeight[i]) != ItemStatus::Ok) return false;
    return true;
}

void CCvor::SetUnitWeights() {
    for (int i = 0; i < m_nInputs; ++i) m_pWeight[i] = 1.0f;
}

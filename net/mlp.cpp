/*
 * Builds a layered network of CCvor nodes from a description, loads and saves its weights,
 * classifies inputs and trains it by back-propagation. The node arrays in m_pLayer are the plain
 * form. An optional PackedNet copy does the forward pass and training whenever PackedFor can ready
 * it. m_bPackedStale, m_bNodesShared and m_bNodesBehind track which side holds the newest state:
 * every method that reads or writes nodes first calls SyncNodes. The needed order is description
 * (constructor), then LoadWeights before classifying, and AllocTrainingArrays before TrainStep.
 */
#include "mlp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "CharacterClasses.h"
#include "NetArithmetic.h"
#include "PackedNet.h"
#include "ReplacingFile.h"
#include "TextItems.h"

namespace {

// Reads up to nCount weights; false when the stream ends early or holds a
// non-number, an infinity or a NaN (training would spread it over every
// weight). Storage grows with what the stream actually holds, so a short
// file never costs the full size of the layer.
bool ReadWeightItems(std::istream& in, size_t nCount, std::vector<float>& weights) {
    weights.clear();
    // The reservation is capped at 65536 floats so a huge count from a short file allocates
    // little; a 1000x1000 layer reserves 65536 and grows only as items arrive.
    weights.reserve(std::min<size_t>(nCount, 1 << 16));
    for (size_t i = 0; i < nCount; ++i) {
        float fValue = 0.0f;
        // Malformed items fail here just as End does, since only Ok passes.
        if (ReadFloatItem(in, fValue) != ItemStatus::Ok || !std::isfinite(fValue)) return false;
        weights.push_back(fValue);
    }
    return true;
}

template <typename T>
std::unique_ptr<T[]> AllocArray(size_t n) {
    // Value-initialized, so ints and floats start at zero and smart pointers empty; a failed
    // allocation yields an empty pointer instead of throwing, and every caller checks it.
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

}  // namespace

CMlp::CMlp() = default;

CMlp::CMlp(std::istream& description, DescriptionStatus& status) {
    status = ReadDescription(description);
}

CMlp::~CMlp() = default;

DescriptionStatus CMlp::ReadDescription(std::istream& in) {
    // The '#' must be the very first byte; get() takes it raw, and the layer count may follow with
    // or without blanks.
    if (in.get() != '#') return DescriptionStatus::ReadError;
    int nLayers = 0;
    if (ReadIntItem(in, nLayers) != ItemStatus::Ok) return DescriptionStatus::ReadError;
    if (nLayers < 1) return DescriptionStatus::NoLayers;

    // Collect the counts before allocating anything, so an absurd layer count
    // in a short file costs nothing.
    std::vector<int> sizes;
    long long nTotal = 0;
    // Growing sizes may throw bad_alloc, which is turned into ReadError here.
    try {
        for (int i = 0; i < nLayers; ++i) {
            int nSize = 0;
            if (ReadIntItem(in, nSize) != ItemStatus::Ok || nSize < 0 || nSize > kMaxLayerNodes)
                return DescriptionStatus::ReadError;
            // Many large layers together would build gigabytes of nodes.
            nTotal += nSize;
            if (nTotal > kMaxNetworkNodes) return DescriptionStatus::ReadError;
            sizes.push_back(nSize);
        }
    } catch (const std::bad_alloc&) {
        return DescriptionStatus::ReadError;
    }

    // Members are assigned only after every array exists, so any failure leaves the network empty.
    auto pLayerSize = AllocArray<int>(sizes.size());
    auto pLayer = AllocArray<std::unique_ptr<CCvor[]>>(sizes.size());
    if (!pLayerSize || !pLayer) return DescriptionStatus::ReadError;
    for (int i = 0; i < nLayers; ++i) {
        pLayerSize[i] = sizes[static_cast<size_t>(i)];
        pLayer[i] = AllocArray<CCvor>(static_cast<size_t>(pLayerSize[i]));
        if (!pLayer[i]) return DescriptionStatus::ReadError;
    }
    m_nLayers = nLayers;
    m_pLayerSize = std::move(pLayerSize);
    m_pLayer = std::move(pLayer);
    return DescriptionStatus::Ok;
}

bool CMlp::IsWired() const {
    // m_pLayerSize[0] is tested before m_pLayer[0][0] is indexed; the first input node's input
    // buffer marks that wiring happened.
    return m_nLayers > 0 && m_pLayerSize[0] > 0 && m_pLayer[0][0].m_pInput != nullptr;
}

bool CMlp::LoadWeights(std::istream& first, std::istream& second) {
    if (m_nLayers != 3) return false;
    SyncNodes();
    for (int l = 0; l < m_nLayers; ++l)
        if (m_pLayerSize[l] < 1) return false;
    // For a 100-30-10 network the first stream gives 3000 weights and the second 300; node j of a
    // layer takes the nFanIn items from j*nFanIn on, so hidden node 2 takes items 200 to 299.
    const size_t n0 = static_cast<size_t>(m_pLayerSize[0]);
    const size_t n1 = static_cast<size_t>(m_pLayerSize[1]);
    const size_t n2 = static_cast<size_t>(m_pLayerSize[2]);

    try {
        std::vector<float> firstWeights, secondWeights;
        if (!ReadWeightItems(first, n1 * n0, firstWeights)) return false;
        if (!ReadWeightItems(second, n2 * n1, secondWeights)) return false;

        // Wire a fresh set of nodes and swap it in only when all of it exists,
        // so a failure leaves the network exactly as it was.
        std::unique_ptr<CCvor[]> pNew[3];
        // The input layer reads no file, so it has no source; its nodes get unit weights instead.
        const float* pSource[3] = {nullptr, firstWeights.data(), secondWeights.data()};
        for (int l = 0; l < 3; ++l) {
            const int nSize = m_pLayerSize[l];
            pNew[l] = AllocArray<CCvor>(static_cast<size_t>(nSize));
            if (!pNew[l]) return false;
            // Input nodes take one value each; the other layers take one input per node of the
            // layer below.
            const int nFanIn = l == 0 ? 1 : m_pLayerSize[l - 1];
            for (int j = 0; j < nSize; ++j) {
                CCvor& node = pNew[l][j];
                if (!node.Init(nFanIn, l == 0 ? "nof" : "sigm", 0.0f)) return false;
                if (l == 0)
                    node.SetUnitWeights();
                else
                    std::copy_n(pSource[l] + static_cast<size_t>(j) * static_cast<size_t>(nFanIn), nFanIn,
                                node.m_pWeight.get());
                // Outputs of the last pass stay readable, as they would after a re-Init.
                node.m_fOutput = m_pLayer[l][j].m_fOutput;
            }
        }
        // Reached only when all three layers were built; the old node arrays are freed here.
        for (int l = 0; l < 3; ++l) m_pLayer[l] = std::move(pNew[l]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Without room for the packed copy the plain loops do the same work.
    if (!m_pPacked) m_pPacked = PackedNet::Create(m_pLayerSize[0], m_pLayerSize[1], m_pLayerSize[2]);
    // Forces the next PackedFor to rebuild the packed copy from the new nodes.
    m_bPackedStale = true;
    // References to the old nodes died with them.
    m_bNodesShared = false;
    return true;
}

bool CMlp::UseKernelPath(KernelPath path) {
    // A null from KernelsFor means the path cannot run, and the current kernels stay.
    const LaneKernels* pKernels = KernelsFor(path);
    if (!pKernels) return false;
    m_pKernels = pKernels;
    return true;
}

PackedNet* CMlp::PackedFor() {
    if (!m_pPacked || m_nLayers != 3) return nullptr;
    CCvor* const pLayer[3] = {m_pLayer[0].get(), m_pLayer[1].get(), m_pLayer[2].get()};
    // A null result sends the caller to the plain loops; the stale flag is cleared only after
    // Ready succeeds, so a failed Ready is retried next call.
    if (!m_pPacked->Ready(pLayer, m_bPackedStale, m_bNodesShared, *m_pKernels)) return nullptr;
    m_bPackedStale = false;
    return m_pPacked.get();
}

void CMlp::SyncNodes() const {
    if (m_pPacked) m_pPacked->Sync();
    // Writes a mutable flag, which is why a const method can bring the nodes up to date.
    m_bNodesBehind = false;
}

// Enough for a caller that puts new inputs into the input nodes and
// propagates: the rest of the nodes can stay behind.
void CMlp::SyncInputNodes() {
    if (m_pPacked) m_pPacked->SyncInputs();
}

std::vector<float> CMlp::Weights() const {
    SyncNodes();
    std::vector<float> weights;
    // Layer 1 nodes come first, each with its m_nInputs weights in order: the layout SetWeights
    // consumes and the weight files use.
    for (int l = 1; l < m_nLayers; ++l)
        for (int j = 0; j < m_pLayerSize[l]; ++j) {
            const CCvor& node = m_pLayer[l][j];
            weights.insert(weights.end(), node.m_pWeight.get(), node.m_pWeight.get() + node.m_nInputs);
        }
    return weights;
}

bool CMlp::SetWeights(const std::vector<float>& weights) {
    SyncNodes();
    size_t nCount = 0;
    // The count comes from each node's own m_nInputs, so it matches Weights exactly; a 100-30-10
    // network expects 3300.
    for (int l = 1; l < m_nLayers; ++l)
        for (int j = 0; j < m_pLayerSize[l]; ++j) nCount += static_cast<size_t>(m_pLayer[l][j].m_nInputs);
    if (nCount != weights.size()) return false;
    const float* pNext = weights.data();
    for (int l = 1; l < m_nLayers; ++l)
        for (int j = 0; j < m_pLayerSize[l]; ++j) {
            CCvor& node = m_pLayer[l][j];
            std::copy_n(pNext, node.m_nInputs, node.m_pWeight.get());
            pNext += node.m_nInputs;
        }
    // The nodes now hold the newest weights, so the packed copy must be rebuilt from them.
    m_bPackedStale = true;
    return true;
}

bool CMlp::HasFiniteWeights() const {
    SyncNodes();
    for (int l = 1; l < m_nLayers; ++l)
        for (int j = 0; j < m_pLayerSize[l]; ++j) {
            const CCvor& node = m_pLayer[l][j];
            for (int k = 0; k < node.m_nInputs; ++k)
                if (!std::isfinite(node.m_pWeight[k])) return false;
        }
    return true;
}

bool CMlp::WriteLayer(ReplacingFile& file, int nLayer) const {
    if (nLayer < 1 || nLayer >= m_nLayers) return false;
    SyncNodes();
    std::string text;
    for (int j = 0; j < m_pLayerSize[nLayer]; ++j) {
        const CCvor& node = m_pLayer[nLayer][j];
        for (int k = 0; k < node.m_nInputs; ++k) {
            // Pieces already written stay in the file beside the target, and SaveWeights then
            // never calls Commit.
            if (!std::isfinite(node.m_pWeight[k])) return false;
            AppendFixed(text, node.m_pWeight[k]);
            text += ' ';
        }
        text += '\n';
        // Written in pieces: a wide layer need not exist twice in memory.
        if (text.size() >= (1u << 16)) {
            file.Write(text);
            text.clear();
        }
    }
    file.Write(text);
    return true;
}

bool CMlp::SaveWeights(const std::string& path, int nLayer) const {
    if (nLayer < 1 || nLayer >= m_nLayers) return false;
    // Written beside the old file and renamed over it: a failed write keeps the old weights.
    ReplacingFile file(path);
    return WriteLayer(file, nLayer) && file.Commit();
}

SaveStatus CMlp::SaveWeightSet(const std::string& first, const std::string& second, std::string& strFailedPath,
                               const std::function<bool(std::string&)>& beforeCommit) const {
    if (m_nLayers != 3) {
        // A network without three layers reports the first path as the failure.
        strFailedPath = first;
        return SaveStatus::NotWritten;
    }
    // Finiteness is checked before writing, which is why the results of WriteLayer below are not
    // examined.
    if (!HasFiniteWeights()) return SaveStatus::NotFinite;
    ReplacingFile firstFile(first);
    ReplacingFile secondFile(second);
    // Both files must be open before anything is written, so a missing directory for the second
    // costs no writing of the first.
    for (ReplacingFile* pFile : {&firstFile, &secondFile}) {
        if (!pFile->IsOpen()) {
            strFailedPath = pFile->Path();
            return SaveStatus::NotWritten;
        }
    }
    WriteLayer(firstFile, 1);
    WriteLayer(secondFile, 2);
    // beforeCommit names its own reason in strFailedPath when it refuses.
    if (beforeCommit && !beforeCommit(strFailedPath)) return SaveStatus::NotWritten;
    return CommitTogether({&firstFile, &secondFile}, &strFailedPath, CommitRecordPath(first)) ? SaveStatus::Ok
                                                                                              : SaveStatus::NotWritten;
}

void CMlp::Propagate() {
    if (PackedNet* pPacked = PackedFor()) {
        pPacked->Propagate(*m_pKernels);
        // Behind tells whether the nodes now lag the packed copy, so the next node access syncs
        // them.
        m_bNodesBehind = pPacked->Behind();
        return;
    }
    // The plain loops work on the nodes, so they must first hold the packed copy's newest state.
    SyncNodes();
    if (m_nLayers < 1) return;
    for (int j = 0; j < m_pLayerSize[0]; ++j) m_pLayer[0][j].Activate();
    for (int l = 1; l < m_nLayers; ++l) {
        const int nPrev = m_pLayerSize[l - 1];
        const CCvor* pPrev = m_pLayer[l - 1].get();
        // Gather the layer below once, then copy the contiguous block to every other node.
        const float* pGathered = nullptr;
        for (int j = 0; j < m_pLayerSize[l]; ++j) {
            CCvor& node = m_pLayer[l][j];
            // Only nodes wired to the whole layer below get fresh inputs; the first of them
            // gathers from the outputs and later ones copy its buffer.
            if (node.m_nInputs == nPrev && node.m_pInput) {
                if (!pGathered) {
                    for (int k = 0; k < nPrev; ++k) node.m_pInput[k] = pPrev[k].m_fOutput;
                    pGathered = node.m_pInput.get();
                } else {
                    std::memcpy(node.m_pInput.get(), pGathered, sizeof(float) * static_cast<size_t>(nPrev));
                }
            }
            node.Activate();
        }
    }
}

int CMlp::Winner() const {
    if (m_nLayers < 1) return -1;
    const int nOut = m_nLayers - 1;
    // d is 1 minus the output, rounded to float; starting at 1 makes an output of 0 still win.
    // Outputs 0.2, 0.9, 0.9 give d of 0.8, 0.1, 0.1 and node 2 wins, since ties go later. A
    // negative output gives d above 1 and never wins, and once a NaN is taken every later node is
    // taken too.
    float fBest = 1.0f;
    int nResult = -1;
    for (int i = 0; i < m_pLayerSize[nOut]; ++i) {
        const float d = static_cast<float>(1.0 - static_cast<double>(m_pLayer[nOut][i].m_fOutput));
        // "Not greater" rather than "less or equal": ties go to the later node and NaN is taken.
        if (!(d > fBest)) {
            fBest = d;
            nResult = i;
        }
    }
    return nResult;
}

float CMlp::WinnerOutput() const {
    const int nWinner = Winner();
    return nWinner < 0 ? 0.0f : m_pLayer[m_nLayers - 1][nWinner].m_fOutput;
}

template <typename ReadNodeInputs>
int CMlp::ClassifyFile(const std::string& path, ReadNodeInputs readNodeInputs) {
    std::ifstream in = OpenForReading(path, std::ios::binary);
    // A file that cannot be opened reports -2 even for a network without layers.
    if (!in.is_open()) return -2;
    if (m_nLayers < 1) return -1;
    // Only the input nodes need to be current: their inputs are replaced and Propagate recomputes
    // the rest.
    SyncInputNodes();
    for (int j = 0; j < m_pLayerSize[0]; ++j) readNodeInputs(m_pLayer[0][j], in);
    Propagate();
    return Winner();
}

int CMlp::ClassifyPatternFile(const std::string& path) {
    return ClassifyFile(path, [](CCvor& node, std::istream& in) { node.ReadInputs(in); });
}

int CMlp::ClassifyProjectionFile(const std::string& path) {
    return ClassifyFile(path, [](CCvor& node, std::istream& in) { node.ReadFloatInputs(in); });
}

std::string CMlp::ClassifyPattern(const int* pPatternBuf, int nBufLen, int& nCursor) {
    if (m_nLayers < 1) return "?";
    // Summed in long long so many wide input nodes cannot overflow int.
    long long nNeeded = 0;
    for (int j = 0; j < m_pLayerSize[0]; ++j) nNeeded += m_pLayer[0][j].m_nInputs;
    if (nCursor < 0 || nCursor > nBufLen) return "?";
    // With nBufLen 100 and nCursor 90, an input layer needing 16 values gives 16 > 10 and "?".
    if (nNeeded > static_cast<long long>(nBufLen) - nCursor) return "?";
    // A null buffer is accepted only when the input layer needs no values.
    if (nNeeded > 0 && !pPatternBuf) return "?";
    SyncInputNodes();
    for (int j = 0; j < m_pLayerSize[0]; ++j) m_pLayer[0][j].SetInputs(pPatternBuf, nCursor);
    Propagate();
    const std::string strChar = MlpClassChar(Winner());
    return strChar.empty() ? "?" : strChar;
}

void CMlp::AllocTrainingArrays() {
    // Reset first, so any failed allocation leaves both empty and TrainStep returns 0.
    m_pDelta.reset();
    m_pPrevWeight.reset();
    if (m_nLayers < 1) return;
    const size_t nLayers = static_cast<size_t>(m_nLayers);
    auto pDelta = AllocArray<std::unique_ptr<float[]>>(nLayers);
    auto pPrev = AllocArray<std::unique_ptr<std::unique_ptr<float[]>[]>>(nLayers);
    if (!pDelta || !pPrev) return;
    for (int l = 0; l < m_nLayers; ++l) {
        const size_t nSize = static_cast<size_t>(m_pLayerSize[l]);
        // Sized by the shape rather than the current wiring, which loading
        // weights always gives: the arrays then fit whenever TrainStep can run.
        const size_t nFanIn = l == 0 ? 1 : static_cast<size_t>(m_pLayerSize[l - 1]);
        pDelta[l] = AllocArray<float>(nSize);
        pPrev[l] = AllocArray<std::unique_ptr<float[]>>(nSize);
        if (!pDelta[l] || !pPrev[l]) return;
        for (size_t j = 0; j < nSize; ++j) {
            pPrev[l][j] = AllocArray<float>(nFanIn);
            if (nFanIn > 0 && !pPrev[l][j]) return;
        }
    }
    m_pDelta = std::move(pDelta);
    m_pPrevWeight = std::move(pPrev);
}

float CMlp::TrainStep(const float* pInput, const float* pTarget, float fRate, float fMomentum) {
    if (!IsWired() || !m_pDelta || !m_pPrevWeight) return 0.0f;
    float fError = 0.0f;
    if (PackedNet* pPacked = PackedFor()) {
        pPacked->TrainStep(*m_pKernels, pInput, pTarget, fRate, fMomentum, fError);
        m_bNodesBehind = pPacked->Behind();
        return fError;
    }
    SyncNodes();
    const int nOut = m_nLayers - 1;

    // Each input node's single input is set straight from pInput, relying on the fan-in of 1 that
    // LoadWeights wires.
    for (int i = 0; i < m_pLayerSize[0]; ++i) m_pLayer[0][i].m_pInput[0] = pInput[i];
    // Momentum acts only between the rounds of one call.
    for (int l = 1; l < m_nLayers; ++l)
        for (int j = 0; j < m_pLayerSize[l]; ++j) {
            const CCvor& node = m_pLayer[l][j];
            // The snapshot is taken once per call, so in the first round the momentum term has
            // nothing to add.
            std::copy_n(node.m_pWeight.get(), node.m_nInputs, m_pPrevWeight[l][j].get());
        }
    // Input-layer terms are zeroed with the rest but never updated, since the loops below stop at
    // layer 1.
    for (int l = 0; l < m_nLayers; ++l) std::fill_n(m_pDelta[l].get(), m_pLayerSize[l], 0.0f);

    for (int nRound = 0; nRound < 4; ++nRound) {
        Propagate();

        const CCvor* pOutput = m_pLayer[nOut].get();
        for (int j = 0; j < m_pLayerSize[nOut]; ++j)
            m_pDelta[nOut][j] = netmath::OutputDelta(pOutput[j].m_fOutput, pTarget[j]);

        // Hidden terms use the weights before this round's update.
        for (int l = nOut - 1; l >= 1; --l) {
            const CCvor* pAbove = m_pLayer[l + 1].get();
            const float* pAboveDelta = m_pDelta[l + 1].get();
            for (int m = 0; m < m_pLayerSize[l]; ++m) {
                float fSum = 0.0f;
                for (int c = 0; c < m_pLayerSize[l + 1]; ++c)
                    fSum = netmath::AddProduct(fSum, pAbove[c].m_pWeight[m], pAboveDelta[c]);
                m_pDelta[l][m] = netmath::HiddenDelta(m_pLayer[l][m].m_fOutput, fSum);
            }
        }

        // A node's inputs are the outputs of the layer below from this round's pass.
        for (int l = 1; l < m_nLayers; ++l)
            for (int m = 0; m < m_pLayerSize[l]; ++m) {
                CCvor& node = m_pLayer[l][m];
                netmath::UpdateWeights(node.m_pWeight.get(), m_pPrevWeight[l][m].get(), node.m_pInput.get(),
                                       node.m_nInputs, fRate, m_pDelta[l][m], fMomentum);
            }

        // This round's error comes from the outputs of its forward pass, before its weight update,
        // so the value returned is the fourth pass's error.
        fError = 0.0f;
        for (int j = 0; j < m_pLayerSize[nOut]; ++j)
            fError = netmath::AddSquaredError(fError, pOutput[j].m_fOutput, pTarget[j]);
        fError = netmath::HalfError(fError);
    }
    return fError;
}

#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "Cvor.h"
#include "LaneKernels.h"

class PackedNet;
class ReplacingFile;

/// Outcome of reading a network description file.
enum class DescriptionStatus {
    Ok,
    ReadError,  ///< the file does not start with "#" and a number, or a node count is
                ///< missing, not a number, negative or above kMaxLayerNodes, or too many in all
    NoLayers,   ///< the file declares fewer than one layer
};

/// Outcome of writing a weight set.
enum class SaveStatus {
    Ok,
    NotFinite,   ///< a weight is infinite or not a number; nothing was written
    NotWritten,  ///< a file could not be written; neither file was replaced
};

/// Largest node count a description may give one layer.
inline constexpr int kMaxLayerNodes = 1 << 20;
/// The most nodes that all layers of a description may hold together.
inline constexpr long long kMaxNetworkNodes = 1 << 22;

/// Layered feed-forward network (multilayer perceptron) of CCvor nodes.
class CMlp {
public:
    /// The empty network: no layers.
    CMlp();

    /// Reads a description ("#layers" followed by one node count per layer).
    /// On failure the network is empty and status says why.
    CMlp(std::istream& description, DescriptionStatus& status);

    CMlp(const CMlp&) = delete;
    CMlp& operator=(const CMlp&) = delete;
    ~CMlp();

    /// True when the network has layers and weights have been loaded at least once.
    bool IsWired() const;

    /// Wires every node and reads the hidden-layer weights from first and the
    /// output-layer weights from second. Returns false, leaving the network
    /// exactly as it was, when the network does not have three layers of at
    /// least one node each, or a stream ends early or holds an item that is not
    /// a finite number. Items after the last weight are not read.
    bool LoadWeights(std::istream& first, std::istream& second);

    /// Writes the weights into layer nLayer (1 or 2), one "%f " per weight and
    /// one line per node. Returns false when the file cannot be created or
    /// written, nLayer is not a layer with incoming weights, or one of its
    /// weights is not finite.
    bool SaveWeights(const std::string& path, int nLayer) const;

    /// Writes layers 1 and 2 to first and second as one set: each file is
    /// written beside its target, and both are put in place only when both
    /// were written completely, so the old pair stays whole on any failure.
    /// strFailedPath names the file that could not be written. A kill at any
    /// moment leaves a commit record that FinishInterruptedCommit completes.
    /// beforeCommit, when given, runs once both files are complete, before
    /// either is put in place (to lock readers out); when it returns false,
    /// naming the reason in strFailedPath, nothing is replaced.
    SaveStatus SaveWeightSet(const std::string& first, const std::string& second, std::string& strFailedPath,
                             const std::function<bool(std::string&)>& beforeCommit = {}) const;

    /// True when every weight of the layers with incoming weights is finite.
    bool HasFiniteWeights() const;

    /// Every weight of the layers with incoming weights, layer 1 first, node
    /// by node, without handing out a node.
    std::vector<float> Weights() const;
    /// Puts back weights as Weights gave them. Returns false, changing
    /// nothing, when their count is not the network's weight count.
    bool SetWeights(const std::vector<float>& weights);

    /// Forward pass over every layer.
    void Propagate();

    /// Computes the forward pass and training with the kernels of this path
    /// from now on; false, changing nothing, when the processor cannot run it.
    /// Every path gives the same bits; a network starts on BestKernelPath().
    bool UseKernelPath(KernelPath path);

    /// Loads a pattern file ("%d " items) into the input layer, propagates and
    /// returns the winning output node; -1 when none wins, -2 when the file
    /// cannot be opened.
    int ClassifyPatternFile(const std::string& path);

    /// As ClassifyPatternFile, for a projection file of "%f " items.
    int ClassifyProjectionFile(const std::string& path);

    /// Feeds the integers of pPatternBuf (nBufLen entries) from nCursor on into
    /// the input layer, advancing nCursor by one per value taken, propagates and
    /// returns the character of the winner in the character class table, "?"
    /// outside it. Returns "?" without touching the network when it has no
    /// layers or the input layer needs more values than the buffer holds from
    /// nCursor on.
    std::string ClassifyPattern(const int* pPatternBuf, int nBufLen, int& nCursor);

    /// Index of the winning output node by the winner rule, -1 when none wins.
    int Winner() const;
    /// Output of the winning node after the last forward pass, 0 when none wins.
    float WinnerOutput() const;
    /// Output of output node nNode (0 <= nNode < the output layer's size)
    /// after the last forward pass.
    float Output(int nNode) const { return m_pLayer[m_nLayers - 1][nNode].m_fOutput; }

    /// Allocates the error terms and previous weights used by TrainStep,
    /// replacing those of an earlier run. Their sizes follow the network's
    /// shape, so loading weights again afterwards keeps them usable.
    void AllocTrainingArrays();

    /// Trains on one sample in four rounds of back-propagation and returns the
    /// error of the fourth round. pInput holds one value per input node,
    /// pTarget one per output node. Returns 0 and changes nothing when the
    /// network is not wired or the training arrays are missing.
    float TrainStep(const float* pInput, const float* pTarget, float fRate, float fMomentum);

    int LayerCount() const { return m_nLayers; }
    int LayerSize(int nLayer) const { return m_pLayerSize[nLayer]; }
    /// A node to read or change, showing the state the last call left.
    /// Forward passes and training work on a packed copy of the weights and
    /// bring the nodes up to date only when one is asked for, so a reference
    /// shows the state as of this call: ask again after a forward pass or
    /// training step. A node changed through the reference is seen by the
    /// next call, one changed through a reference kept from before a call is not.
    CCvor& Node(int nLayer, int nNode) {
        ShareNodes();
        m_bPackedStale = true;
        return m_pLayer[nLayer][nNode];
    }
    const CCvor& Node(int nLayer, int nNode) const {
        ShareNodes();
        return m_pLayer[nLayer][nNode];
    }

private:
    DescriptionStatus ReadDescription(std::istream& description);
    /// Writes layer nLayer into file; false when a weight is not finite.
    bool WriteLayer(ReplacingFile& file, int nLayer) const;
    template <typename ReadNodeInputs>
    int ClassifyFile(const std::string& path, ReadNodeInputs readNodeInputs);

    int m_nLayers = 0;
    std::unique_ptr<int[]> m_pLayerSize;
    std::unique_ptr<std::unique_ptr<float[]>[]> m_pDelta;
    std::unique_ptr<std::unique_ptr<std::unique_ptr<float[]>[]>[]> m_pPrevWeight;
    std::unique_ptr<std::unique_ptr<CCvor[]>[]> m_pLayer;

    // The fast arithmetic, present once weights have been loaded; used while
    // the nodes stay wired as loading left them, else the plain loops run.
    // The packed copy holds the newest state and the nodes catch up only when
    // someone can see them; once one has been handed out, every call checks
    // that the nodes are still wired as they were copied.
    PackedNet* PackedFor();
    void SyncNodes() const;
    void SyncInputNodes();
    void ShareNodes() const {
        if (m_bNodesBehind) SyncNodes();
        m_bNodesShared = true;
    }
    std::unique_ptr<PackedNet> m_pPacked;
    bool m_bPackedStale = true;
    mutable bool m_bNodesShared = false;
    mutable bool m_bNodesBehind = false;
    const LaneKernels* m_pKernels = KernelsFor(BestKernelPath());
};

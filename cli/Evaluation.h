#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CMlp;

/// How a trained network reads a labelled set of characters.
struct Evaluation {
    int nClasses = 0;
    int nTotal = 0;
    int nRight = 0;
    std::vector<int> perClassTotal;  ///< by true class
    std::vector<int> perClassRight;
    /// (true class, class read; -1 none) -> count, for the wrong answers only.
    std::map<std::pair<int, int>, int> confusions;
    std::vector<std::string> unreadable;  ///< pictures that would not load, counted wrong
};

/// The class a sample's file name gives, for a network of nClasses classes
/// (38 for the main network, 10 for MLP2): names are "<class>_<n>" with the
/// extension .txt (a pattern file), .bmp, .jpg or .jpeg, and <class> is the
/// class index in that network's table, or the character itself (UTF-8, or
/// C-caron, S-caron, Z-caron). -1 for any other name.
int ClassOfSampleName(const std::string& strFileName, bool bMlp2);

/// Classifies every labelled file directly in strDir with the network
/// (wired, of the main network's or MLP2's shape as bMlp2 says). Pictures
/// are read as the plate commands read them: pure black is ink. onSample,
/// when given, is called after each sample with the count done and the total.
Evaluation EvaluateDirectory(CMlp& net, bool bMlp2, const std::string& strDir,
                             const std::function<void(int nDone, int nTotal)>& onSample = {});

/// The report: overall accuracy, accuracy per class, then the most frequent
/// confusions ("O read as 0: 7"), at most nConfusions of them. UTF-8.
std::string FormatEvaluation(const Evaluation& evaluation, bool bMlp2, int nConfusions = 20);

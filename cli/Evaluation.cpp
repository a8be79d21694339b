/*
 * Scores a network on a directory of labelled samples. ClassOfSampleName takes each file's true
 * class from its name. EvaluateDirectory classifies every such file: a pattern text directly, a
 * picture through the pattern buffer, and for MLP2 through a projection file in a temporary
 * directory. It tallies totals, per-class hits and (true, read) confusion pairs. FormatEvaluation
 * turns those tallies into the text report.
 */
#include "Evaluation.h"

#include <algorithm>
#include <cstdio>

#include <QTemporaryDir>

#include "CharacterClasses.h"
#include "Cp1250.h"
#include "DirectoryListing.h"
#include "EnBitmap.h"
#include "PatternBuffer.h"
#include "Projection.h"
#include "mlp.h"

namespace {

// A class with no character prints as "?". Characters are converted from CP1250 to UTF-8 both for
// output and for matching the labels in sample names.
std::string ClassText(int nClass, bool bMlp2) {
    const std::string strChar = bMlp2 ? Mlp2ClassChar(nClass) : MlpClassChar(nClass);
    return strChar.empty() ? "?" : Cp1250ToUtf8(strChar);
}

// Only ASCII letters change, which is enough for matching the file extensions without regard to
// case.
std::string Lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// A zero whole gives "0.0 %" instead of dividing by zero. For example, 7 of 8 gives "87.5 %".
std::string Percent(int nPart, int nWhole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", nWhole > 0 ? 100.0 * nPart / nWhole : 0.0);
    return buf;
}

// MLP2 reads a projection; it goes through a file, as in the window.
int ClassifyProjection(CMlp& net, const float* pPattern, const std::string& strScratch) {
    // Returns -2 when the projection cannot be written. EvaluateDirectory later folds that into
    // -1.
    return WritePatternProjection(pPattern, strScratch) ? net.ClassifyProjectionFile(strScratch) : -2;
}

}  // namespace

// Names have the form label_number.ext, split at the last dot and the last underscore before it.
// "12_3.txt" gives class 12 if that is below the class count. "A_07.bmp" gives the class whose
// character is A. "Z-caron_1.jpg" is matched against Ž. A leading underscore (empty label), a
// non-digit number part or another extension gives -1.
int ClassOfSampleName(const std::string& strFileName, bool bMlp2) {
    const std::size_t nDot = strFileName.rfind('.');
    const std::size_t nUnderscore = strFileName.rfind('_', nDot);
    if (nDot == std::string::npos || nUnderscore == std::string::npos || nUnderscore == 0) return -1;
    const std::string strExt = Lower(strFileName.substr(nDot + 1));
    if (strExt != "txt" && strExt != "bmp" && strExt != "jpg" && strExt != "jpeg") return -1;
    const std::string strNumber = strFileName.substr(nUnderscore + 1, nDot - nUnderscore - 1);
    if (strNumber.empty() || strNumber.find_first_not_of("0123456789") != std::string::npos) return -1;

    const std::string strLabel = strFileName.substr(0, nUnderscore);
    const int nClasses = bMlp2 ? kMlp2ClassCount : kMlpClassCount;
    if (strLabel.find_first_not_of("0123456789") == std::string::npos) {
        // A numeric label of at most two digits is treated as a class index, and the length check
        // also keeps stoi within range.
        if (strLabel.size() > 2) return -1;
        const int nIndex = std::stoi(strLabel);
        return nIndex < nClasses ? nIndex : -1;
    }
    std::string strChar = strLabel;
    if (strLabel == "C-caron") strChar = "Č";
    if (strLabel == "S-caron") strChar = "Š";
    if (strLabel == "Z-caron") strChar = "Ž";
    for (int c = 0; c < nClasses; ++c)
        if (ClassText(c, bMlp2) == strChar) return c;
    return -1;
}

// onSample, if set, is called after each counted sample with the number done so far and the total.
Evaluation EvaluateDirectory(CMlp& net, bool bMlp2, const std::string& strDir,
                             const std::function<void(int nDone, int nTotal)>& onSample) {
    Evaluation result;
    result.nClasses = bMlp2 ? kMlp2ClassCount : kMlpClassCount;
    result.perClassTotal.assign(result.nClasses, 0);
    result.perClassRight.assign(result.nClasses, 0);
    QTemporaryDir scratch;
    // The scratch projection file sits in a QTemporaryDir, which is removed when scratch goes out
    // of scope at the end of the call.
    const std::string strProjection = scratch.filePath(QStringLiteral("projekcija.txt")).toStdString();

    // Samples are collected first so that the total is known for progress. Directories and names
    // that give no class are neither counted nor classified.
    std::vector<std::pair<DirEntry, int>> samples;
    for (DirEntry& entry : ListDirectory(strDir, "*.*")) {
        const int nClass = entry.bDirectory ? -1 : ClassOfSampleName(entry.strName, bMlp2);
        if (nClass >= 0) samples.emplace_back(std::move(entry), nClass);
    }
    for (const auto& [entry, nClass] : samples) {
        int nRead = -1;
        // Text files are classified from the file itself. Every other accepted extension is loaded
        // as a picture.
        if (Lower(entry.strName).ends_with(".txt")) {
            if (bMlp2) {
                nRead = WriteProjection(entry.strPath, strProjection) == ProjectionResult::Written
                            ? net.ClassifyProjectionFile(strProjection)
                            : -2;
            } else {
                nRead = net.ClassifyPatternFile(entry.strPath);
            }
        } else {
            CEnBitmap loader;
            int pattern[kPatternBufSize];
            if (!loader.LoadFromFile(entry.strPath, 0)) {
                // An unreadable picture is listed here and is still counted as a miss with reading
                // -1.
                result.unreadable.push_back(entry.strName);
            } else {
                const QImage bitmap = loader.Detach();
                const auto pPixels = MakePixelCopy(bitmap);
                // If the pattern buffer cannot be filled, nRead stays -1.
                if (FillPatternBuffer(pPixels.get(), bitmap.width(), bitmap.height(), pattern)) {
                    if (bMlp2) {
                        float values[kPatternBufSize];
                        // The integer pattern is copied into floats because the projection writer
                        // takes floats.
                        std::copy(pattern, pattern + kPatternBufSize, values);
                        nRead = ClassifyProjection(net, values, strProjection);
                    } else {
                        int nCursor = 0;
                        net.ClassifyPattern(pattern, kPatternBufSize, nCursor);
                        nRead = net.Winner();
                    }
                }
            }
        }
        // Any reading outside the class range, including -2, folds to -1, so every kind of failure
        // lands in the same confusion entry.
        if (nRead < 0 || nRead >= result.nClasses) nRead = -1;
        ++result.nTotal;
        ++result.perClassTotal[nClass];
        if (nRead == nClass) {
            ++result.nRight;
            ++result.perClassRight[nClass];
        } else {
            // Confusions are keyed by the pair (true class, read class). The read class may be -1.
            ++result.confusions[{nClass, nRead}];
        }
        if (onSample) onSample(result.nTotal, static_cast<int>(samples.size()));
    }
    return result;
}

std::string FormatEvaluation(const Evaluation& evaluation, bool bMlp2, int nConfusions) {
    std::string text = "accuracy: " + std::to_string(evaluation.nRight) + " of " + std::to_string(evaluation.nTotal) +
                       " (" + Percent(evaluation.nRight, evaluation.nTotal) + ")\n";
    text += "per class:\n";
    for (int c = 0; c < evaluation.nClasses; ++c) {
        // Classes without samples are left out of the per-class list.
        if (evaluation.perClassTotal[c] == 0) continue;
        text += "  " + ClassText(c, bMlp2) + " : " + std::to_string(evaluation.perClassRight[c]) + " of " +
                std::to_string(evaluation.perClassTotal[c]) + " (" +
                Percent(evaluation.perClassRight[c], evaluation.perClassTotal[c]) + ")\n";
    }
    std::vector<std::pair<std::pair<int, int>, int>> confusions(evaluation.confusions.begin(), evaluation.confusions.end());
    // Most frequent first; equal counts in class order.
    std::stable_sort(confusions.begin(), confusions.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    text += "confusions:\n";
    if (confusions.empty()) text += "  none\n";
    // Only the first nConfusions pairs of the sorted list are printed.
    for (int i = 0; i < static_cast<int>(confusions.size()) && i < nConfusions; ++i) {
        const auto& [classes, nCount] = confusions[i];
        text += "  " + ClassText(classes.first, bMlp2) + " read as " + ClassText(classes.second, bMlp2) + ": " +
                std::to_string(nCount) + "\n";
    }
    // Unreadable pictures are listed last. They are already included in the counts above as
    // misses.
    for (const std::string& strName : evaluation.unreadable) text += "not a readable picture: " + strName + "\n";
    return text;
}

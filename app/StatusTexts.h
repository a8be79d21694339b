#pragma once

// The texts of the status line at the foot of the main window: after each
// command, what it did and where its files are, in the window's Croatian
// (plain ASCII, as the rest of its texts). Paths are native bytes.

#include <string>

namespace status {

/// A count with the Croatian noun form it takes: "1 slika", "3 slike",
/// "12 slika", "21 slika"; forms are the singular, the form for 2 to 4 and
/// the form for the rest.
std::string Count(int n, const char* szOne, const char* szFew, const char* szMany);

/// What to do first, shown at start-up.
std::string StartHint(bool bMlpDescribed);

/// A weight set loaded by "Inicijaliziraj mrezu" or "Inicijaliziraj MLP2",
/// with the next step it opens.
std::string WeightSetLoaded(bool bMlp2, bool bTrained, const std::string& strFirst, const std::string& strSecond);
std::string WeightSetNotLoaded(bool bMlp2);

/// How a training run ended; nEpochs is the number of epochs it made.
enum class RunEnd { Saved, NotSaved, Stopped, Failed };
std::string TrainingEnded(bool bMlp2, RunEnd end, int nEpochs, const std::string& strFirst,
                          const std::string& strSecond, const std::string& strMeanLog);

/// "epoha N od M" and, once an epoch has taken measurable time, the time
/// left to the epoch limit at the pace so far.
std::string TrainingProgress(int nEpoch, int nEpochLimit, double fElapsedSeconds);

/// A picture opened by "Otvori datoteku", written as the pattern file
/// (strPatternFile empty when it could not be written).
std::string PictureOpened(const std::string& strPicture, const std::string& strPatternFile, bool bRecognizable);
std::string PictureNotOpened(const std::string& strPicture);

/// A character recognised by "Raspoznaj znak"; empty strChar for an error.
std::string CharRecognized(const std::string& strChar);

std::string Converted(int nPictures, const std::string& strDir);
/// nPictures classified; the report's path, or empty when it was not written.
std::string Classified(bool bMlp2, int nPictures, const std::string& strReport);

/// One plate read from a directory of character pictures.
std::string PlateRead(const std::string& strDir, int nPictures);
/// Plates of every subdirectory; nPassedOver pictures that did not load, or
/// -1 when the count is not known.
std::string PlatesRead(int nPlates, const std::string& strReport, bool bReportWritten, int nPassedOver = -1);
/// A plate read from one picture of it; strPlate empty when none was found.
std::string PlatePictureRead(const std::string& strPicture, const std::string& strPlate);
std::string PlatePictureNeedsWeights();

std::string DialogCancelled();

}  // namespace status

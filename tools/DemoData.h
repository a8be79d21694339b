#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Glyphs.h"

/// The seed of the committed demo data and reference set.
inline constexpr std::uint64_t kDefaultSeed = 1250;

/// Training samples per class unless asked otherwise; the program tests on
/// exactly ten per class.
inline constexpr int kDefaultSamples = 20;
inline constexpr int kTestSamples = 10;

/// The sets a picture can belong to. Each draws from random streams of its
/// own, so a picture does not depend on which other sets a run writes.
enum class SampleSet : std::uint32_t {
    Data = 1, Test, DataMlp2, TestMlp2, HeldOutTest, HeldOutTestMlp2, Plate, BenchCharacter, BenchPlate
};

/// One demo plate: its directory name, country code and registration (UTF-8).
struct DemoPlate {
    const char* szDir;
    const char* szCode;
    const char* szRegistration;
};

/// Croatian plates from several areas and a few foreign ones, each valid for
/// the plate syntax check of its country.
std::span<const DemoPlate> DemoPlates();

/// Creates dir and its parents; false with the reason in pError when it cannot.
bool MakeDirectory(const std::filesystem::path& dir, std::string* pError);

/// The held-out benchmark: for every layout, clean and degraded, character
/// samples and plates drawn from the held-out faces only.
inline constexpr int kBenchSamples = 20;  ///< per class and set, unless asked otherwise
inline constexpr int kBenchPlates = 50;   ///< per set

/// A registration of benchmark plate nPlate (UTF-8): a Croatian plate that
/// the syntax check leaves as it is.
struct BenchPlate {
    std::string strCode;
    std::string strRegistration;
};

/// Renders the pictures of the demo data from the outlines of every face.
class DemoGenerator {
public:
    DemoGenerator(const FaceOutlines& outlines, std::uint64_t nSeed);

    /// Picture number nIndex of a class (main-network index) in a set other
    /// than Plate. Held-out sets use the held-out faces only, the others the
    /// training faces and, for a share of the pictures of 1 and I, the
    /// plate-style letters drawn by hand. The main network's sets mix every
    /// layout, clean and degraded, and narrow faces; the MLP2 sets keep the
    /// first faces' classic look.
    CharPicture Sample(SampleSet set, int nClass, int nIndex) const;

    /// Benchmark sample nIndex of a class in a layout, clean or degraded.
    CharPicture BenchSample(Layout layout, bool bDegraded, int nClass, int nIndex) const;

    /// The registration of benchmark plate nPlate and the picture of its
    /// character at nPosition (over the code, then the registration).
    BenchPlate BenchPlateText(Layout layout, bool bDegraded, int nPlate) const;
    CharPicture BenchPlateCharacter(Layout layout, bool bDegraded, int nPlate, int nPosition, int nClass) const;

    /// Picture of the character at nPosition of plate nPlate, counted over
    /// the country code and then the registration; one face per plate.
    CharPicture PlateCharacter(int nPlate, int nPosition, int nClass) const;

    /// Indexes into Faces() of the training or the held-out faces.
    const std::vector<int>& FacePool(bool bHeldOut) const { return bHeldOut ? m_heldOut : m_training; }

private:
    CharPicture MixedSample(bool bHeldOut, int nClass, int nIndex, SeededRandom& random) const;
    CharPicture Render(int nFace, int nClass, bool bPlateStyle, double fStroke, const Variation& variation,
                       SeededRandom& random) const;

    const FaceOutlines& m_outlines;
    std::uint64_t m_nSeed;
    std::vector<int> m_training;
    std::vector<int> m_classic;
    std::vector<int> m_heldOut;
};

/// What one run writes below its directory.
struct DemoRequest {
    int nSamples = kDefaultSamples;  ///< per class in data/ and dataMLP2/
    bool bHeldOut = false;           ///< test/, testMLP2/ and pictures/ from the held-out faces; nothing else
    bool bData = true;               ///< data/
    bool bTest = true;               ///< test/
    bool bMlp2 = true;               ///< dataMLP2/ and testMLP2/ (testMLP2/ alone when held out)
    bool bPictures = true;           ///< pictures/: BMP copies of the first test samples, a few as JPEG;
                                     ///< held out: pictures/<class>/<k>.bmp, the held-out test samples
    bool bPlates = true;             ///< plates/: one directory per plate and expected.txt
    bool bBenchmark = false;         ///< held out only: the benchmark's characters/ and plates/
    int nBenchSamples = kBenchSamples;
    int nBenchPlates = kBenchPlates;
};

/// Directory name of a benchmark set: "fitted-clean", "small-degraded", ...
std::string BenchSetName(Layout layout, bool bDegraded);

/// Writes the requested sets below dir, creating the directories it needs
/// and replacing files of the same names. False, with the reason in
/// *pError, at the first file or directory that cannot be written.
bool WriteDemoData(const std::filesystem::path& dir, const DemoRequest& request, const DemoGenerator& generator,
                   std::string* pError);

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
enum class SampleSet : std::uint32_t { Data = 1, Test, DataMlp2, TestMlp2, HeldOutTest, HeldOutTestMlp2, Plate };

/// One demo plate: its directory name, country code and registration (UTF-8).
struct DemoPlate {
    const char* szDir;
    const char* szCode;
    const char* szRegistration;
};

/// Croatian plates from several areas and a few foreign ones, each valid for
/// the plate syntax check of its country.
std::span<const DemoPlate> DemoPlates();

/// Renders the pictures of the demo data from the outlines of every face.
class DemoGenerator {
public:
    DemoGenerator(const FaceOutlines& outlines, std::uint64_t nSeed);

    /// Picture number nIndex of a class (main-network index) in a set other
    /// than Plate. Held-out sets use the held-out faces only, the others the
    /// training faces and, for a share of the pictures of 1 and I, the
    /// plate-style letters drawn by hand.
    CharPicture Sample(SampleSet set, int nClass, int nIndex) const;

    /// Picture of the character at nPosition of plate nPlate, counted over
    /// the country code and then the registration; one face per plate.
    CharPicture PlateCharacter(int nPlate, int nPosition, int nClass) const;

    /// Indexes into Faces() of the training or the held-out faces.
    const std::vector<int>& FacePool(bool bHeldOut) const { return bHeldOut ? m_heldOut : m_training; }

private:
    CharPicture Render(int nFace, int nClass, bool bPlateStyle, double fStroke, const Variation& variation,
                       SeededRandom& random) const;

    const FaceOutlines& m_outlines;
    std::uint64_t m_nSeed;
    std::vector<int> m_training;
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
};

/// Writes the requested sets below dir, creating the directories it needs
/// and replacing files of the same names. False, with the reason in
/// *pError, at the first file or directory that cannot be written.
bool WriteDemoData(const std::filesystem::path& dir, const DemoRequest& request, const DemoGenerator& generator,
                   std::string* pError);

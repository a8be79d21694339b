#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnBitmap.h"
#include "PatternBuffer.h"
#include "PlateReader.h"
#include "RowNetworks.h"
#include "ShippedNetwork.h"
#include "TestFiles.h"

namespace {

// The row network answers a drawn glyph with sigm(10), every other character
// that has a glyph with sigm(5) and one without a glyph (E, F, J, U, W, Y)
// with sigm(0).
class ReadCountryCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteMlpWeights(m_dir, "");
        std::istringstream description(kMlpDescription);
        DescriptionStatus status = DescriptionStatus::Ok;
        m_pMlp = std::make_unique<CMlp>(description, status);
        std::ifstream hidden(m_dir / "w12f.mlp"), output(m_dir / "w23f.mlp");
        ASSERT_TRUE(m_pMlp->LoadWeights(hidden, output));
    }

    static std::vector<CutCharacter> Drawn(const std::string& strDrawn) {
        std::vector<CutCharacter> letters;
        for (char ch : strDrawn) {
            const std::string mask = GlyphMask(ch);
            CutCharacter& c = letters.emplace_back();
            for (std::size_t i = 0; i < c.size(); ++i) c[i] = mask[i] == '1';
        }
        return letters;
    }

    std::string Read(PlateCut& cut) { return ReadCountryCode(*m_pMlp, cut, m_buffer.data(), kPatternBufSize); }

    TempDir m_dir;
    std::unique_ptr<CMlp> m_pMlp;
    std::vector<int> m_buffer = std::vector<int>(kPatternBufSize);
};

// The band's letters read as the listed code whose letters come closest,
// as long as what was cut.
TEST_F(ReadCountryCodeTest, IsTheListedCodeOfTheCutLengthThatTheNetworkFavours) {
    for (const auto& [szDrawn, szRead] : {std::pair{"CZ", "CZ"}, {"H3", "HR"}, {"B1H", "BIH"}, {"5L0", "SLO"},
                                          {"ABCD", ""}, {"", ""}}) {
        PlateCut cut;
        cut.code = Drawn(szDrawn);
        EXPECT_EQ(Read(cut), szRead) << szDrawn;
        EXPECT_EQ(cut.code, Drawn(szDrawn)) << szDrawn;
    }
}

// No listed code has a letter 8: the even division whose letters make a
// listed code, HR, is read and becomes the code the plate shows.
TEST_F(ReadCountryCodeTest, TakesTheDivisionWhoseCodeTheNetworkFavours) {
    PlateCut cut;
    cut.code = Drawn("8");
    cut.codeDivisions = {Drawn("HR"), Drawn("888")};
    EXPECT_EQ(Read(cut), "HR");
    EXPECT_EQ(cut.code, Drawn("HR"));

    PlateCut listed;
    listed.code = Drawn("H");
    listed.codeDivisions = {Drawn("88")};
    EXPECT_EQ(Read(listed), "H");
    EXPECT_EQ(listed.code, Drawn("H"));
}

// The shipped network on pictures whose plates it reads.
class ReadPlateFromPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pMlp = LoadShippedNetwork();
        ASSERT_NE(m_pMlp, nullptr);
    }

    CutResult Read(const QImage& picture, PlateCut& cut, PlateReading& reading) {
        const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
        return ReadPlateFromPixels(*m_pMlp, pPixels.get(), picture.width(), picture.height(), true, m_buffer.data(),
                                   kPatternBufSize, cut, reading);
    }

    std::unique_ptr<CMlp> m_pMlp;
    std::vector<int> m_buffer = std::vector<int>(kPatternBufSize);
};

// Blur runs two of this plate's characters together; the network's score splits them.
TEST_F(ReadPlateFromPixelsTest, CutsWithTheNetworksScoreAndReadsTheCut) {
    CEnBitmap loader;
    ASSERT_TRUE(loader.LoadFromFile(std::string(VELMOR_CUTTER_FIXTURES) + "/hr-kt5890h.jpg", 0));
    const QImage picture = loader.Detach();
    PlateCut cut;
    PlateReading reading;
    ASSERT_EQ(Read(picture, cut, reading), CutResult::Ok);
    EXPECT_EQ(reading.strCode, "HR");
    EXPECT_EQ(reading.strRegistration, "KT5890H");
    EXPECT_EQ(cut.registration.size(), 7u);

    PlateCut unscored;
    const std::unique_ptr<std::uint32_t[]> pPixels = MakePixelCopy(picture);
    ASSERT_EQ(CutPlate(pPixels.get(), picture.width(), picture.height(), unscored), CutResult::Ok);
    EXPECT_EQ(unscored.registration.size(), 6u);
}

TEST_F(ReadPlateFromPixelsTest, LeavesCutAndReadingAloneWithoutAPlate) {
    QImage blank(300, 80, QImage::Format_RGB32);
    blank.fill(qRgb(224, 224, 224));
    PlateCut cut;
    cut.corners[0] = 7.0f;
    PlateReading reading{"XX", "KEPT"};
    EXPECT_EQ(Read(blank, cut, reading), CutResult::NoPlate);
    EXPECT_EQ(cut.corners[0], 7.0f);
    EXPECT_EQ(reading.strCode, "XX");
    EXPECT_EQ(reading.strRegistration, "KEPT");
    EXPECT_EQ(ReadPlateFromPixels(*m_pMlp, nullptr, 10, 10, true, m_buffer.data(), kPatternBufSize, cut, reading),
              CutResult::NoPicture);
}

}  // namespace

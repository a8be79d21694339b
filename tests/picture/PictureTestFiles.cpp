/*
 * Reads the committed picture fixtures from the directory that VELMOR_PICTURE_FIXTURES names, and
 * turns the letter layouts of their pixels into 0x00RRGGBB pixel vectors that tests compare
 * decoded pictures with. LayoutPixels maps each letter through LayoutColour, and PutLe overwrites
 * bytes of a fixture copy in place.
 */
#include "PictureTestFiles.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

std::string FixturePath(const std::string& strName) {
    return std::string(VELMOR_PICTURE_FIXTURES) + "/" + strName;
}

std::string FixtureBytes(const std::string& strName) {
    std::string bytes = ReadFile(FixturePath(strName));
    // An empty read counts as a missing fixture: the failure is recorded, but the empty string is
    // still returned so the test goes on.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << strName;
    return bytes;
}

std::uint32_t LayoutColour(char c) {
    switch (c) {
    case 'K': return 0x000000;
    case 'W': return 0xFFFFFF;
    case 'R': return 0xFF0000;
    case 'G': return 0x00FF00;
    case 'B': return 0x0000FF;
    case 'Y': return 0xFFFF00;
    case 'C': return 0x00FFFF;
    case 'M': return 0xFF00FF;
    case 'g': return 0x808080;
    }
    // An unknown letter fails the test without stopping it and gives a black pixel.
    ADD_FAILURE() << "no colour for layout letter " << c;
    return 0;
}

std::vector<std::uint32_t> LayoutPixels(const std::string& strLayout, int& nWidth, int& nHeight) {
    std::vector<std::uint32_t> pixels;
    const std::size_t nBar = strLayout.find('|');
    // The width is the length of the first row, 7 for kColourLayout; later rows are not checked
    // against it.
    nWidth = static_cast<int>(nBar == std::string::npos ? strLayout.size() : nBar);
    nHeight = 0;
    // One pass per row, the last row having no bar after it; "AB|" gives width 2 and height 2, and
    // an empty layout gives height 1 with no pixels.
    for (std::size_t begin = 0; begin <= strLayout.size(); ++nHeight) {
        std::size_t end = strLayout.find('|', begin);
        if (end == std::string::npos) end = strLayout.size();
        for (std::size_t i = begin; i < end; ++i) pixels.push_back(LayoutColour(strLayout[i]));
        begin = end + 1;
    }
    return pixels;
}

void PutLe(std::string& bytes, std::size_t offset, std::uint32_t value, int nBytes) {
    // Least significant byte first: a value of 0x1234 with nBytes 2 writes 0x34 at offset, then
    // 0x12; offset + nBytes must lie within bytes.
    for (int i = 0; i < nBytes; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

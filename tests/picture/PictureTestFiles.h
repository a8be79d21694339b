#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers shared by the picture tests: the committed fixtures and the pixel
// layouts they were made from (fixtures/make_fixtures.py).

/// Path of a committed fixture.
std::string FixturePath(const std::string& strName);

/// Bytes of a committed fixture.
std::string FixtureBytes(const std::string& strName);

/// Colour of a layout letter: K black, W white, R G B Y C M, g grey 128.
std::uint32_t LayoutColour(char c);

/// A layout of rows joined by '|', top row first, as 0x00RRGGBB pixels top row first.
std::vector<std::uint32_t> LayoutPixels(const std::string& strLayout, int& nWidth, int& nHeight);

/// Replaces nBytes little-endian bytes at offset.
void PutLe(std::string& bytes, std::size_t offset, std::uint32_t value, int nBytes);

// The layouts of the fixtures.
inline constexpr const char* kColourLayout = "KWRGBYC|WKgMRGB|RgKWWYM|GBYCKWg|KKKWWWR";
inline constexpr const char* kPureLayout = "KWRGBYC|WKWMRGB|RWKWWYM|GBYCKWW|KKKWWWR";
inline constexpr const char* kMonoLayout = "KWKWKWK|WWKKWWK|KKKKKKK|WWWWWWW|KWWWWWK";

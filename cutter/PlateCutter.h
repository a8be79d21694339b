#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/// Size of a cut character picture, the size of the network's characters.
inline constexpr int kCutWidth = 20;
inline constexpr int kCutHeight = 32;

/// One cut character, top row first, 1 for black (ink) and 0 for white. Its
/// ink box is scaled, keeping its proportions, to the full 32 rows (or to the
/// 20 columns when it is wider than 20:32) and centred.
using CutCharacter = std::array<std::uint8_t, kCutWidth * kCutHeight>;

/// What CutPlate found.
enum class CutResult {
    Ok,            ///< a plate with at least one character
    NoPicture,     ///< no pixels, or a side that is not positive
    NoPlate,       ///< nothing in the picture looks like a plate
    NoCharacters,  ///< a plate (its blue band found), but no character on it
};

/// The characters of one plate and where the plate lies in the picture.
struct PlateCut {
    /// Light letters of the blue band at the left, left to right.
    std::vector<CutCharacter> code;
    /// The other characters in reading order; hyphens, emblems, screws,
    /// borders and dirt are left out.
    std::vector<CutCharacter> registration;
    /// The group of each registration character, counted from 0: a gap
    /// wider than the one between characters (a space, a hyphen, an emblem)
    /// starts the next group.
    std::vector<int> registrationGroups;
    /// Only when cut with a score: the country code's letters divided
    /// evenly into two and into three, for a reader that knows which
    /// country codes there are to choose among them and code.
    std::vector<std::vector<CutCharacter>> codeDivisions;
    /// Corners of the plate in picture coordinates (x, y from the top-left
    /// pixel): top-left, top-right, bottom-right, bottom-left.
    std::array<float, 8> corners{};
    /// Corners of the box around the registration's characters, in the same
    /// coordinates and order.
    std::array<float, 8> rowCorners{};
};

/// How surely a reader knows a cut character, from 0 (not at all) to 1.
using CharacterScore = std::function<double(const CutCharacter&)>;

/// Which plates a tight crop may hold: dark characters on a light ground
/// only, or also light characters on a dark ground (read turned over and
/// taken where the score knows them well).
enum class Grounds { LightOnly, DarkToo };

/// Finds the plate in a picture given as its pixel copy (rows bottom first,
/// each pixel 0x00RRGGBB, nWidth x nHeight words), straightens it and cuts
/// its characters. Any picture is accepted; pictures larger than a working
/// size are looked at reduced. cut is filled only when the result is Ok.
/// With a score, a character a little wider than its neighbours is split
/// in two where the score says both halves are characters and it is not.
CutResult CutPlate(const std::uint32_t* pPixels, int nWidth, int nHeight, PlateCut& cut,
                   const CharacterScore& score = {}, Grounds grounds = Grounds::DarkToo);
